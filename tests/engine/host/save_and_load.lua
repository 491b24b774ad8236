-- Saves a turned image into the folder given, loads it back and compares.
local folder = assert(arg[1], "usage: save_and_load.lua FOLDER")
local separator = folder:match("\\") and "\\" or "/"
local image = engine.new(3, 2, 5)
engine.set(image, 2, 1, 200)
local turned = Rotate(image, 90)
local path = folder .. separator .. "turned.png"
assert(engine.save(turned, path))
local loaded = assert(engine.load(path))
assert(engine.equal(loaded, turned), "the saved image differs")
