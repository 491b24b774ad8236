-- The run that tests/engine/allocation/allocation_sweep repeats with one
-- allocation failing in turn: loads a PNG and a JPEG file, runs every command
-- of the plug-in, and saves five results over old files. It prints what each
-- step gave, for the sweep to check: a step's success is printed only once it
-- is certain, and a notification as the plug-in sent it.
-- usage: engine-host allocation_sweep.lua FOLDER
local engine = require "engine"
local folder = assert(arg[1], "usage: allocation_sweep.lua FOLDER")
function CallBack(text) print("notification " .. text) end

local function loaded(name)
  local image = engine.load(folder .. "/" .. name)
  print("loaded " .. name .. " " .. (image ~= nil and "yes" or "no"))
  return image
end

local function run(name, image, ...)
  if image == nil then return nil end
  local result = _G[name](image, ...)
  print("result " .. name .. " " .. (result ~= nil and "image" or "none"))
  return result
end

local function save(image, name)
  if image ~= nil and engine.save(image, folder .. "/" .. name) then print("saved " .. name) end
end

local png = loaded("picture.png")
local jpeg = loaded("picture.jpg")
save(run("Rotate", png, 90), "rotated.png")
save(run("VerticalFlip", jpeg), "flipped.jpg")
run("HorizontalFlip", png)
run("Rotate", jpeg, 30)
save(run("ToGray", png), "gray.png")
save(run("ToBW", jpeg), "bw.png")
run("ToRGB", png)
run("ToIndexed", jpeg)
save(run("Resize", png, 48, 32, "Good"), "resized.png")
print("done")
