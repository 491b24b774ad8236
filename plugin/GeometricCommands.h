#pragma once

// The script commands that turn and mirror an image. Each is a lua_CFunction:
// it returns 1 (the new image on top of the stack) or 0, and may raise the Lua
// library's argument error for an image argument that is not an image.

struct lua_State;

// Rotate(image, angle): the angle is a number or a numeric string; anything
// else is notified "Rotate:FALSE" without touching the stack.
int Rotate(lua_State* L);
// VerticalFlip(image): each row reversed.
int VerticalFlip(lua_State* L);
// HorizontalFlip(image): the row order reversed.
int HorizontalFlip(lua_State* L);
