-- Runs every command that the Transform plug-in has registered on a picture
-- (the sample by default, or a PNG or JPEG file of the user's) and writes each
-- result as a PNG to a folder, and the contact sheet of them all: the picture
-- and every result side by side, in the order of `runs` below.
-- usage: engine-host examples/transform.lua OUTPUT_FOLDER [PICTURE]
-- (also under lua5.1 or luajit, with package.cpath reaching engine.so)
local engine = require "engine"
if Rotate == nil then assert(engine.load_plugin()) end
if CallBack == nil then
  function CallBack(text) print(text) end
end

-- The script's folder, from its name in either slash (Windows takes both).
local here = arg[0]:match("^(.*)[/\\]") or "."
local output = arg[1] or error("usage: transform.lua OUTPUT_FOLDER [PICTURE]", 0)
local sheet = dofile(here .. "/contact_sheet.lua")
local input = arg[2] or (here .. "/sample.png")
local image = assert(engine.load(input))

-- Each command with the arguments it is shown with, and the file it writes;
-- `of` names an earlier run whose result the command takes instead of the
-- picture.
local runs = {
  { "Rotate", { 90 }, "rotate_90" },
  { "Rotate", { 180 }, "rotate_180" },
  { "Rotate", { -90 }, "rotate_-90" },
  { "Rotate", { 30 }, "rotate_30" },
  { "VerticalFlip", {}, "vertical_flip" },
  { "HorizontalFlip", {}, "horizontal_flip" },
  { "ToRGB", {}, "to_rgb" },
  { "ToIndexed", {}, "to_indexed" },
  { "ToGray", {}, "to_gray" },
  { "ToBW", {}, "to_bw" },
  { "Resize", { 48, 32 }, "resize_48x32" },
  { "Resize", { 192, 128, "Bad" }, "resize_192x128_bad" },
  { "Resize", { 192, 128, "Good" }, "resize_192x128_good" },
  { "Resize", { 192, 128, "Best" }, "resize_192x128_best" },
  -- The smooth enlargement has far more than 256 colours: ToIndexed chooses
  -- 256 of them and dithers.
  { "ToIndexed", {}, "to_indexed_of_resize_192x128_best", of = "resize_192x128_best" },
}

local info = engine.info(image)
print(string.format("%s: %d x %d, type %d", input, info.width, info.height, info.type))
local results = {}
local tiles = { image }
for index, run in ipairs(runs) do
  local name, arguments, file = run[1], run[2], output .. "/" .. run[3] .. ".png"
  local command = rawget(_G, name)
  local shown = {}
  for i, argument in ipairs(arguments) do
    shown[i] = type(argument) == "string" and string.format("%q", argument) or tostring(argument)
  end
  table.insert(shown, 1, run.of or "image")
  shown = name .. "(" .. table.concat(shown, ", ") .. ")"
  local source = image
  if run.of ~= nil then source = results[run.of] end
  if command == nil then
    print(shown .. ": not registered")
  elseif source == nil then
    print(shown .. ": no " .. run.of .. " to take")
  else
    local result = command(source, unpack(arguments))
    results[run[3]] = result
    tiles[index + 1] = result
    if result == nil then
      print(shown .. ": no image")
    else
      assert(engine.save(result, file))
      local made = engine.info(result)
      print(string.format("%s: %d x %d, type %d -> %s", shown, made.width, made.height, made.type, file))
    end
  end
end

local file = output .. "/contact_sheet.png"
local contact = sheet.compose(tiles, #runs + 1)
assert(engine.save(contact, file))
local made = engine.info(contact)
print(string.format("contact sheet: %d x %d, %d cells of %d x %d -> %s", made.width, made.height,
                    #runs + 1, sheet.cell, sheet.cell, file))
