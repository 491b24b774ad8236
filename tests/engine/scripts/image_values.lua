-- Images of the engine module: making them, their pixels, palettes, aux word,
-- comparison, and the errors of bad arguments.
local testing = dofile((arg[0]:match("^(.*)/") or ".") .. "/testing.lua")
local engine = testing.engine
local same, same_list, raises, pack = testing.same, testing.same_list, testing.raises, testing.pack

testing.case("new images are zero-filled and describe themselves", function()
  local zero = { [3] = { 0, 0, 0 }, [4] = { 0, 0, 0, 0 }, [5] = { 0 }, [6] = { 0 }, [7] = { 0 },
                 [8] = { 0 } }
  for _, type in ipairs(testing.types) do
    local image = engine.new(5, 3, type)
    local info = engine.info(image)
    same(info.width, 5, "width")
    same(info.height, 3, "height")
    same(info.type, type, "type")
    same(info.aux, 0, "aux")
    same(info.palette_size, type == 8 and 256 or nil, "palette size")
    same_list(pack(engine.get(image, 4, 2)), zero[type], "pixel of type " .. type)
    same(tostring(image):match("^LBitmap 5x3 type (%d) %(0x%x+%)$"), tostring(type), "tostring")
  end
end)

testing.case("indexed images start with a grey ramp", function()
  local image = engine.new(1, 1, 8)
  same_list(pack(engine.get_palette(image, 0)), { 0, 0, 0 })
  same_list(pack(engine.get_palette(image, 128)), { 128, 128, 128 })
  same_list(pack(engine.get_palette(image, 255)), { 255, 255, 255 })
end)

testing.case("pixels read back as they were set, at every corner", function()
  local values = { [3] = { 1, 128, 255 }, [4] = { 255, 0, 7, 128 }, [5] = { 200 }, [6] = { 1 },
                   [7] = { 65535 }, [8] = { 77 } }
  for _, type in ipairs(testing.types) do
    local image = engine.new(9, 4, type)
    for _, corner in ipairs({ { 0, 0 }, { 8, 0 }, { 0, 3 }, { 8, 3 } }) do
      engine.set(image, corner[1], corner[2], unpack(values[type]))
      same_list(pack(engine.get(image, corner[1], corner[2])), values[type], "type " .. type)
    end
    -- a neighbour is untouched (1-bit pixels share bytes)
    same(engine.get(image, 7, 0), 0, "neighbour of type " .. type)
  end
  local bw = engine.new(9, 1, 6)
  engine.set(bw, 3, 0, 1)
  engine.set(bw, 3, 0, 0)
  same(engine.get(bw, 3, 0), 0, "cleared bit")
  local grey = engine.new(2, 2, 5)
  engine.set(grey, 1, 1, "17")
  same(engine.get(grey, 1, 1), 17, "numeric string")
end)

testing.case("palette entries can be changed and the palette extended", function()
  local image = engine.new(2, 2, 8)
  engine.set_palette(image, 3, 10, 20, 30)
  same_list(pack(engine.get_palette(image, 3)), { 10, 20, 30 })
  same_list(pack(engine.get_palette(image, 4)), { 4, 4, 4 }, "the next entry")
end)

testing.case("the auxiliary word takes any 32-bit unsigned value", function()
  local image = engine.new(1, 1, 3)
  engine.set_aux(image, 4294967295)
  same(engine.info(image).aux, 4294967295)
  engine.set_aux(image, 0)
  same(engine.info(image).aux, 0)
end)

testing.case("equal compares type, size, pixels and palette", function()
  local a, b = testing.patterned(6, 5, 8), testing.patterned(6, 5, 8)
  same(engine.equal(a, b), true, "same images")
  same(engine.equal(a, a), true, "itself")
  engine.set(b, 5, 4, (engine.get(b, 5, 4) + 1) % 256)
  same(engine.equal(a, b), false, "one pixel differs")
  b = testing.patterned(6, 5, 8)
  engine.set_palette(b, 9, 1, 2, 3)
  same(engine.equal(a, b), false, "palette differs")
  same(engine.equal(a, testing.patterned(5, 6, 8)), false, "size differs")
  same(engine.equal(testing.patterned(6, 5, 5), a), false, "type differs")
  same(engine.equal(testing.patterned(6, 5, 6), testing.patterned(6, 5, 6)), true, "1-bit")
end)

testing.case("collected images give their memory back", function()
  for _ = 1, 200 do engine.new(256, 256, 4) end
  collectgarbage()
  collectgarbage()
  local image = engine.new(1, 1, 3)
  local gc = getmetatable(image).__gc
  gc(image)
  gc(image)  -- a second release finds nothing to release
  raises("image without pixels", engine.info, image)
  raises("LBitmap expected, got number", gc, 5)
end)

testing.case("bad arguments raise clear errors", function()
  local rgb, grey, bw, deep, indexed = engine.new(4, 3, 3), engine.new(4, 3, 5), engine.new(4, 3, 6),
                                       engine.new(4, 3, 7), engine.new(4, 3, 8)
  local cases = {
    { "width must be in 1..4294967295, got 0", engine.new, 0, 3, 3 },
    { "height must be in 1..4294967295, got -1", engine.new, 3, -1, 3 },
    { "width must be a whole number, got 2.5", engine.new, 2.5, 3, 3 },
    { "type must be in 3..8, got 9", engine.new, 3, 3, 9 },
    { "type must be in 3..8, got 2", engine.new, 3, 3, 2 },
    { "number expected, got no value", engine.new, 3, 3 },
    { "number expected, got string", engine.new, "wide", 3, 3 },
    { "an image of 100000 x 100000 pixels is larger than the 134217728 pixels allowed",
      engine.new, 100000, 100000, 4 },
    { "LBitmap expected, got number", engine.info, 42 },
    { "LBitmap expected, got table", engine.get, {}, 0, 0 },
    { "LBitmap expected, got userdata", engine.get, io.stdout, 0, 0 },
    { "LBitmap expected, got no value", engine.equal, rgb },
    { "x must be in 0..3, got 4", engine.get, rgb, 4, 0 },
    { "y must be in 0..2, got 3", engine.get, rgb, 0, 3 },
    { "x must be in 0..3, got -1", engine.set, grey, -1, 0, 1 },
    { "x must be a whole number, got 0.5", engine.get, rgb, 0.5, 0 },
    { "blue must be in 0..255, got 256", engine.set, rgb, 0, 0, 1, 2, 256 },
    { "a pixel of a type 3 image takes 3 value(s), got 2", engine.set, rgb, 0, 0, 1, 2 },
    { "a pixel of a type 5 image takes 1 value(s), got 3", engine.set, grey, 0, 0, 1, 2, 3 },
    { "value must be in 0..255, got 300", engine.set, grey, 0, 0, 300 },
    { "value must be in 0..1, got 2", engine.set, bw, 0, 0, 2 },
    { "value must be in 0..65535, got 65536", engine.set, deep, 0, 0, 65536 },
    { "index must be in 0..255, got -3", engine.set, indexed, 0, 0, -3 },
    { "number expected, got table", engine.set, grey, 0, 0, {} },
    { "indexed image (type 8) expected", engine.get_palette, rgb, 0 },
    { "indexed image (type 8) expected", engine.set_palette, grey, 0, 1, 2, 3 },
    { "index must be in 0..255, got 256", engine.get_palette, indexed, 256 },
    { "index must be in 0..255, got 256", engine.set_palette, indexed, 256, 1, 2, 3 },
    { "green must be in 0..255, got 999", engine.set_palette, indexed, 1, 1, 999, 3 },
    { "aux must be in 0..4294967295, got 4294967296", engine.set_aux, rgb, 4294967296 },
    { "aux must be in 0..4294967295, got -1", engine.set_aux, rgb, -1 },
  }
  for _, c in ipairs(cases) do raises(c[1], unpack(c, 2)) end
  -- nothing was written by the refused calls
  same(engine.get(grey, 0, 0), 0, "grey after refused sets")
  same_list(pack(engine.get(rgb, 0, 0)), { 0, 0, 0 }, "rgb after refused sets")
end)

testing.finish()
