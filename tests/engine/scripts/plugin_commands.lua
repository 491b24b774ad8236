-- The plug-in's commands on the engine's images, end to end: results,
-- notifications, and what happens to the argument images. Argument: a folder
-- to write in.
local testing = dofile((arg[0]:match("^(.*)/") or ".") .. "/testing.lua")
local engine = testing.engine
local same, same_list, raises, pack = testing.same, testing.same_list, testing.raises, testing.pack
local folder = testing.folder()

-- 3 x 2 grey:  1 2 3
--              4 5 6
local function small()
  local image = engine.new(3, 2, 5)
  for i = 0, 5 do engine.set(image, i % 3, math.floor(i / 3), i + 1) end
  return image
end

-- The pixels of a grey image, row by row.
local function pixels(image)
  local info, list = engine.info(image), {}
  for y = 0, info.height - 1 do
    for x = 0, info.width - 1 do list[#list + 1] = engine.get(image, x, y) end
  end
  return list
end

testing.case("registration made the geometric commands global", function()
  for _, name in ipairs({ "Rotate", "VerticalFlip", "HorizontalFlip" }) do
    same(type(_G[name]), "function", name)
  end
end)

testing.case("quarter turns are counter-clockwise and exact", function()
  local source = small()
  local cases = {
    { 90, 2, 3, { 3, 6, 2, 5, 1, 4 } },
    { "90", 2, 3, { 3, 6, 2, 5, 1, 4 } },
    { -270, 2, 3, { 3, 6, 2, 5, 1, 4 } },
    { 180, 3, 2, { 6, 5, 4, 3, 2, 1 } },
    { 270, 2, 3, { 4, 1, 5, 2, 6, 3 } },
    { -90, 2, 3, { 4, 1, 5, 2, 6, 3 } },
    { 450, 2, 3, { 3, 6, 2, 5, 1, 4 } },
    { 0, 3, 2, { 1, 2, 3, 4, 5, 6 } },
    { 360, 3, 2, { 1, 2, 3, 4, 5, 6 } },
  }
  for _, c in ipairs(cases) do
    local results = pack(Rotate(source, c[1]))
    same(results.n, 1, "results of Rotate " .. c[1])
    same_list(testing.notes(), { "Rotate:OK" }, "notes of Rotate " .. c[1])
    local info = engine.info(results[1])
    same(info.width, c[2], "width after " .. c[1])
    same(info.height, c[3], "height after " .. c[1])
    same_list(pixels(results[1]), c[4], "pixels after " .. c[1])
  end
  same_list(pixels(source), { 1, 2, 3, 4, 5, 6 }, "the source is unchanged")
end)

testing.case("mirrors reverse rows or the row order", function()
  local source = small()
  local mirrored = VerticalFlip(source)
  same_list(testing.notes(), { "VerticalFlip:OK" })
  same_list(pixels(mirrored), { 3, 2, 1, 6, 5, 4 }, "VerticalFlip")
  local upside_down = HorizontalFlip(source)
  same_list(testing.notes(), { "HorizontalFlip:OK" })
  same_list(pixels(upside_down), { 4, 5, 6, 1, 2, 3 }, "HorizontalFlip")
  same(engine.equal(VerticalFlip(mirrored), source), true, "two mirrors")
  same(engine.equal(HorizontalFlip(upside_down), source), true, "two mirrors")
end)

testing.case("every type turns and mirrors, and the results are engine images", function()
  for _, type in ipairs(testing.types) do
    local source = testing.patterned(7, 4, type)
    local four = Rotate(Rotate(Rotate(Rotate(source, 90), 90), 90), 90)
    same(engine.equal(four, source), true, "four quarter turns of type " .. type)
    same(engine.equal(Rotate(Rotate(source, 90), -90), source), true, "there and back, type " .. type)
    same(engine.equal(VerticalFlip(HorizontalFlip(source)), Rotate(source, 180)), true,
         "both mirrors are a half turn, type " .. type)
    local turned = Rotate(source, 30)
    same(engine.info(turned).type, type, "type kept by a free turn")
    same(engine.info(turned).width, 9, "canvas width of 7 x 4 at 30 degrees")
    same(engine.info(turned).height, 7, "canvas height of 7 x 4 at 30 degrees")
    same(tostring(turned):match("^LBitmap 9x7 type (%d)"), tostring(type), "tostring")
    assert(engine.save(turned, folder .. "turned_" .. type .. ".png"))
    local loaded = assert(engine.load(folder .. "turned_" .. type .. ".png"))
    same(engine.equal(loaded, turned), true, "saved and loaded, type " .. type)
  end
end)

testing.case("a free turn keeps the centre and leaves the corners empty", function()
  local source = engine.new(9, 9, 3)
  for y = 0, 8 do for x = 0, 8 do engine.set(source, x, y, 200, 100, 50) end end
  local turned = Rotate(source, "45")
  same_list(testing.notes(), { "Rotate:OK" })
  same(engine.info(turned).width, 13)
  same_list(pack(engine.get(turned, 6, 6)), { 200, 100, 50 }, "centre")
  same_list(pack(engine.get(turned, 0, 0)), { 0, 0, 0 }, "corner")
end)

testing.case("an angle that is no number, or none, gives Rotate:FALSE and no result", function()
  local source = small()
  same(pack(Rotate(source, "abc")).n, 0, "results for abc")
  same_list(testing.notes(), { "Rotate:FALSE" }, "notes for abc")
  same(pack(Rotate(source)).n, 0, "results without angle")
  same_list(testing.notes(), { "Rotate:FALSE" }, "notes without angle")
  same(pack(Rotate(source, {})).n, 0, "results for a table")
  same_list(testing.notes(), { "Rotate:FALSE" })
end)

testing.case("an angle the library refuses gives Rotate:FALSE", function()
  local source = small()
  for _, angle in ipairs({ 0 / 0, 1 / 0, -1 / 0 }) do
    same(pack(Rotate(source, angle)).n, 0, "results for " .. tostring(angle))
    same_list(testing.notes(), { "Rotate:FALSE" }, "notes for " .. tostring(angle))
  end
end)

testing.case("a turn whose canvas would exceed the area the library makes gives Rotate:FALSE", function()
  -- 40000 x 8 by 45 degrees: a canvas of 28290 x 28290 pixels; barely turned,
  -- 39999 x 358.
  local strip = engine.new(40000, 8, 5)
  same(pack(Rotate(strip, 45)).n, 0, "results for 45")
  same_list(testing.notes(), { "Rotate:FALSE" }, "notes for 45")
  local turned = Rotate(strip, 0.5)
  same_list(testing.notes(), { "Rotate:OK" }, "notes for 0.5")
  same(engine.info(turned).width, 39999, "width for 0.5")
  same(engine.info(turned).height, 358, "height for 0.5")
end)

testing.case("values that are not images raise the Lua argument error, with no notification", function()
  raises("userdata expected, got number", VerticalFlip, 42)
  raises("userdata expected, got no value", HorizontalFlip)
  -- (PUC Lua 5.1 names the wrong value's type here for the relative index the
  -- plug-in checks; LuaJIT names userdata.)
  raises("LBitmap expected, got", VerticalFlip, io.stdout)
  raises("userdata expected, got number", Rotate, small(), 90, 5)
  same_list(testing.notes(), {}, "notes")
end)

testing.case("with two images the top one is taken", function()
  local a, b = small(), engine.new(4, 1, 5)
  local result = pack(VerticalFlip(a, b))
  same(result.n, 1)
  same(engine.info(result[1]).width, 4, "b was flipped")
end)

testing.case("an image whose pixels were released makes the library answer FALSE", function()
  local image = small()
  getmetatable(image).__gc(image)
  same(pack(Rotate(image, 90)).n, 0, "Rotate results")
  same(pack(VerticalFlip(image)).n, 0, "VerticalFlip results")
  same(pack(HorizontalFlip(image)).n, 0, "HorizontalFlip results")
  same_list(testing.notes(), { "Rotate:FALSE", "VerticalFlip:FALSE", "HorizontalFlip:FALSE" })
end)

testing.case("CallBack may call the commands again", function()
  local source, inner = small(), nil
  local record = CallBack
  CallBack = function(text)
    record(text)
    if text == "Rotate:OK" and inner == nil then inner = VerticalFlip(source) end
  end
  Rotate(source, 90)
  CallBack = record
  same_list(testing.notes(), { "Rotate:OK", "VerticalFlip:OK" })
  same_list(pixels(inner), { 3, 2, 1, 6, 5, 4 })
end)

testing.finish()
