-- JPEG files through engine.save and engine.load: the format picked by the
-- name when saving and by the first bytes when loading, the quality option,
-- and what a JPEG file cannot hold or a bad one gives. Argument: a folder to
-- write in.
local testing = dofile((arg[0]:match("^(.*)/") or ".") .. "/testing.lua")
local engine = testing.engine
local same, raises, pack = testing.same, testing.raises, testing.pack
local folder = testing.folder()

local function write_file(name, bytes) testing.write_file(folder .. name, bytes) end
local function read_file(name) return testing.read_file(folder .. name) end

-- A smooth picture, as photographs are.
local function gradient(type)
  local image = engine.new(32, 24, type)
  for y = 0, 23 do
    for x = 0, 31 do
      if type == 3 then engine.set(image, x, y, x * 8, y * 10, 255 - x * 4)
      else engine.set(image, x, y, x * 4 + y * 5) end
    end
  end
  return image
end

local function largest_difference(a, b)
  local largest = 0
  for y = 0, 23 do
    for x = 0, 31 do
      local first, second = pack(engine.get(a, x, y)), pack(engine.get(b, x, y))
      for i = 1, first.n do largest = math.max(largest, math.abs(first[i] - second[i])) end
    end
  end
  return largest
end

testing.case("RGB and grey images survive a round trip at quality 100 within 3 levels", function()
  for _, type in ipairs({ 3, 5 }) do
    local image = gradient(type)
    local name = folder .. "round_" .. type .. ".jpg"
    same(engine.save(image, name, { quality = 100 }), true, "save of type " .. type)
    local loaded = assert(engine.load(name))
    same(engine.info(loaded).type, type, "type")
    same(engine.info(loaded).width, 32, "width")
    local difference = largest_difference(image, loaded)
    assert(difference <= 3, "type " .. type .. ": " .. difference .. " levels apart")
  end
end)

testing.case("the name picks the format of a save, the first bytes that of a load", function()
  local image = gradient(3)
  local cases = { { "a.jpg", true }, { "b.JPEG", true }, { "c.Jpg", true }, { "d.png", false },
                  { "e.jpg.png", false }, { "f", false } }
  for _, c in ipairs(cases) do
    assert(engine.save(image, folder .. c[1]))
    local start = read_file(c[1]):sub(1, 3)
    same(start == "\255\216\255", c[2], c[1] .. " written as JPEG")
    same(start == "\137PN", not c[2], c[1] .. " written as PNG")
  end
  write_file("jpeg_named.png", read_file("a.jpg"))
  write_file("png_named.jpg", read_file("d.png"))
  same(engine.equal(assert(engine.load(folder .. "png_named.jpg")), image), true, "PNG under .jpg")
  assert(largest_difference(assert(engine.load(folder .. "jpeg_named.png")), image) <= 4,
         "JPEG under .png")
end)

testing.case("options.quality sets the JPEG quality, 90 unless given", function()
  local image = gradient(3)
  for _, q in ipairs({ 1, 10, 90, 100 }) do
    assert(engine.save(image, folder .. "q" .. q .. ".jpg", { quality = q }))
  end
  assert(engine.save(image, folder .. "default.jpg"))
  assert(engine.save(image, folder .. "empty_options.jpg", {}))
  assert(engine.save(image, folder .. "nil_options.jpg", nil))
  for _, name in ipairs({ "default.jpg", "empty_options.jpg", "nil_options.jpg" }) do
    same(read_file(name) == read_file("q90.jpg"), true, name .. " is the quality 90 file")
  end
  assert(#read_file("q1.jpg") < #read_file("q10.jpg"), "quality 1 smaller than 10")
  assert(#read_file("q10.jpg") < #read_file("q90.jpg"), "quality 10 smaller than 90")
  assert(#read_file("q90.jpg") < #read_file("q100.jpg"), "quality 90 smaller than 100")
  -- PNG takes no quality; a valid one is accepted and changes nothing.
  assert(engine.save(image, folder .. "plain.png"))
  assert(engine.save(image, folder .. "with_quality.png", { quality = 5 }))
  same(read_file("plain.png") == read_file("with_quality.png"), true, "PNG unaffected")
end)

testing.case("bad options raise clear errors and write nothing", function()
  local image = gradient(3)
  local name = folder .. "never.jpg"
  raises("bad argument #3", engine.save, image, name, "high")
  raises("table expected, got string", engine.save, image, name, "high")
  raises("table expected, got number", engine.save, image, name, 90)
  raises("table expected, got boolean", engine.save, image, name, true)
  raises("quality must be in 1..100, got 0", engine.save, image, name, { quality = 0 })
  raises("quality must be in 1..100, got 101", engine.save, image, name, { quality = 101 })
  raises("quality must be a whole number, got 50.5", engine.save, image, name, { quality = 50.5 })
  raises("quality must be a number, got string", engine.save, image, name, { quality = "best" })
  raises("quality must be a number, got table", engine.save, image, name, { quality = {} })
  same(io.open(name, "rb"), nil, "no file written")
end)

testing.case("types a JPEG file cannot hold give nil, say how to convert and keep the old file", function()
  local name = folder .. "kept.jpg"
  write_file("kept.jpg", "old")
  local hints = { [4] = "save it as PNG", [6] = "with ToRGB or ToGray first",
                  [7] = "save it as PNG", [8] = "with ToRGB or ToGray first" }
  for _, type in ipairs({ 4, 6, 7, 8 }) do
    local results = pack(engine.save(testing.patterned(5, 4, type), name))
    same(results.n, 2, "results for type " .. type)
    same(results[1], nil, "saved type " .. type)
    same(results[2], "cannot save '" .. name .. "': a JPEG file holds only images of type 3 (RGB) "
                     .. "or 5 (grey), not type " .. type .. results[2]:match("not type %d(.*)$"))
    assert(results[2]:find(hints[type], 1, true), results[2])
    same(read_file("kept.jpg"), "old", "the old file")
  end
  -- What the hint says works.
  local indexed = testing.patterned(5, 4, 8)
  assert(engine.save(ToRGB(indexed), name))
  assert(engine.save(ToGray(indexed), name))
end)

testing.case("JPEG files that are not whole give nil and say why", function()
  assert(engine.save(gradient(3), folder .. "good.jpg"))
  local good = read_file("good.jpg")
  write_file("half.jpg", good:sub(1, math.floor(#good / 2)))
  write_file("text.jpg", "just some text\n")
  write_file("cut.jpg", good:sub(1, #good - 40) .. "\255\217")  -- inside the scan
  local cases = {
    { "half.jpg", "the file is truncated" },
    { "cut.jpg", "corrupt or unsupported JPEG data (Corrupt JPEG data: premature end" },
    { "text.jpg", "not a PNG or JPEG file" },
  }
  testing.refused_loads(folder, cases)
end)

testing.finish()
