-- Composes the example's contact sheet from picture files, in the order
-- given, as the example composes it from its picture and results, and saves
-- it as a PNG.
-- usage: engine-host compose_sheet.lua OUTPUT.png PICTURE.png...
local engine = require "engine"
local here = arg[0]:match("^(.*)/") or "."
local sheet = dofile(here .. "/../../examples/contact_sheet.lua")
local output = arg[1]
assert(output and arg[2], "usage: compose_sheet.lua OUTPUT.png PICTURE.png...")
local pictures = {}
for i = 2, #arg do pictures[i - 1] = assert(engine.load(arg[i])) end
assert(engine.save(sheet.compose(pictures, #pictures), output))
