#pragma once

// Makes luaL_checkudata answer null, in the test program that links the seam.
extern bool checkudataAnswersNull;
