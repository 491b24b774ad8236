-- The colour-mode commands and Resize end to end, through the plug-in and the
-- engine's bitmap library, on small made images and on the sample picture.
-- Arguments: the sample picture, a folder to write in.
local testing = dofile((arg[0]:match("^(.*)/") or ".") .. "/testing.lua")
local engine = testing.engine
local same, same_list, pack = testing.same, testing.same_list, testing.pack
local sample_file = assert(arg[1], "usage: SCRIPT SAMPLE.png WORK_FOLDER")

-- The pixel at x, y as one number: 0xRRGGBB for colour (indexed images
-- through their palette), the value itself for grey and 1-bit.
local function colour(image, x, y)
  local info = engine.info(image)
  local values = pack(engine.get(image, x, y))
  if info.type == 8 then values = pack(engine.get_palette(image, values[1])) end
  if values.n == 1 then return values[1] end
  return values[1] * 65536 + values[2] * 256 + values[3]
end

local function colours(image)
  local info, list = engine.info(image), {}
  for y = 0, info.height - 1 do
    for x = 0, info.width - 1 do list[#list + 1] = colour(image, x, y) end
  end
  return list
end

-- A one-row RGB image of the given 0xRRGGBB colours.
local function rgb_row(list)
  local image = engine.new(#list, 1, 3)
  for x, c in ipairs(list) do
    engine.set(image, x - 1, 0, math.floor(c / 65536), math.floor(c / 256) % 256, c % 256)
  end
  return image
end

-- The mean absolute difference per channel of two colour images.
local function mean_error(a, b)
  local info, total = engine.info(a), 0
  for y = 0, info.height - 1 do
    for x = 0, info.width - 1 do
      local p, q = colour(a, x, y), colour(b, x, y)
      for _, unit in ipairs({ 65536, 256, 1 }) do
        total = total + math.abs(math.floor(p / unit) % 256 - math.floor(q / unit) % 256)
      end
    end
  end
  return total / (3 * info.width * info.height)
end

local function differ(a, b)
  local x, y = colours(a), colours(b)
  for i = 1, #x do if x[i] ~= y[i] then return true end end
  return false
end

local sample = assert(engine.load(sample_file))
local sample_info = engine.info(sample)

testing.case("ToIndexed of a four-colour image keeps its four colours exactly", function()
  local four = { 0xFF0000, 0x00FF00, 0x0000FF, 0x102030 }
  local source = engine.new(6, 4, 3)
  for y = 0, 3 do
    for x = 0, 5 do
      local c = four[(x + y * 3) % 4 + 1]
      engine.set(source, x, y, math.floor(c / 65536), math.floor(c / 256) % 256, c % 256)
    end
  end
  local indexed = ToIndexed(source)
  same_list(testing.notes(), { "ToIndexed:OK" })
  same(engine.info(indexed).type, 8, "type")
  same(engine.info(indexed).palette_size, 4, "palette size")
  same_list(colours(indexed), colours(source), "colours")
  same(engine.equal(ToRGB(indexed), source), true, "back to RGB")
end)

testing.case("ToIndexed of the sample keeps its colours, and of a smooth enlargement picks 256", function()
  local indexed = ToIndexed(sample)
  same(engine.info(indexed).palette_size, 66, "the sample's colours")
  same_list(colours(indexed), colours(sample), "the sample's pixels")
  local smooth = Resize(sample, 192, 128, "Best")
  local reduced = ToIndexed(smooth)
  same_list(testing.notes(), { "ToIndexed:OK", "Resize:OK", "ToIndexed:OK" })
  same(engine.info(reduced).palette_size, 256, "palette size of the enlargement")
  local err = mean_error(smooth, reduced)
  assert(err < 4, "mean error per channel " .. err)
end)

testing.case("ToRGB of an RGB image is an equal, separate image", function()
  local copy = ToRGB(sample)
  same_list(testing.notes(), { "ToRGB:OK" })
  same(engine.equal(copy, sample), true, "equal")
  engine.set(copy, 0, 0, 1, 2, 3)
  same(engine.equal(copy, sample), false, "the copy changed")
  same_list(pack(engine.get(sample, 0, 0)), { 60, 110, 200 }, "the sample did not")
end)

testing.case("ToGray takes the rounded luma and ToBW whitens from 128 on", function()
  -- Luma 76.245, 149.685, 29.07, 127.5, 127.499.
  local source = rgb_row({ 0xFF0000, 0x00FF00, 0x0000FF, 0x00CC44, 0x02D125 })
  local grey = ToGray(source)
  same(engine.info(grey).type, 5, "grey type")
  same_list(colours(grey), { 76, 150, 29, 128, 127 }, "grey")
  local bw = ToBW(source)
  same(engine.info(bw).type, 6, "1-bit type")
  same_list(colours(bw), { 0, 1, 0, 1, 0 }, "1-bit")
  same(engine.equal(ToBW(grey), bw), true, "through grey")
  same_list(testing.notes(), { "ToGray:OK", "ToBW:OK", "ToBW:OK" })
end)

testing.case("every type becomes indexed, alpha dropped and 16-bit grey reduced", function()
  local rgba = engine.new(2, 1, 4)
  engine.set(rgba, 0, 0, 10, 20, 30, 0)
  engine.set(rgba, 1, 0, 10, 20, 30, 255)
  local indexed = ToIndexed(rgba)
  same(engine.info(indexed).palette_size, 1, "one colour left of RGBA")
  same_list(colours(indexed), { 0x0A141E, 0x0A141E })
  local deep = engine.new(3, 1, 7)
  for x, level in ipairs({ 0, 32767, 32768 }) do engine.set(deep, x - 1, 0, level) end
  same_list(colours(ToIndexed(deep)), { 0x000000, 0x7F7F7F, 0x808080 }, "16-bit grey")
  for _, type in ipairs(testing.types) do
    local made = ToIndexed(testing.patterned(7, 5, type))
    same(engine.info(made).type, 8, "ToIndexed of type " .. type)
  end
end)

testing.case("Resize of a 1-bit image stays 1-bit at every quality", function()
  local source = testing.patterned(13, 9, 6)
  local nearest = Resize(source, 40, 27, "Bad")
  for _, quality in ipairs({ "Bad", "Good", "Best" }) do
    local result = Resize(source, 40, 27, quality)
    same(engine.info(result).type, 6, "type at " .. quality)
    same(engine.equal(result, nearest), true, "nearest pixels at " .. quality)
    same(engine.equal(Resize(source, 8, 8, quality), Resize(source, 8, 8, "Bad")), true,
         "reduced at " .. quality)
  end
  -- White, black enlarged to 8 x 8: each row four white, four black.
  local pair = engine.new(2, 1, 6)
  engine.set(pair, 0, 0, 1)
  local expected = {}
  for i = 0, 63 do expected[#expected + 1] = i % 8 < 4 and 1 or 0 end
  same_list(colours(Resize(pair, 8, 8, "Best")), expected, "2 x 1 enlarged to 8 x 8")
end)

testing.case("every quality enlarges the sample through its own pixels", function()
  -- Enlarged three times, every third pixel from the second on lies on a
  -- sample pixel, which each quality reproduces; between them they differ.
  local results = {}
  for _, quality in ipairs({ "Bad", "Good", "Best" }) do
    local result = Resize(sample, 3 * sample_info.width, 3 * sample_info.height, quality)
    same_list(testing.notes(), { "Resize:OK" }, quality)
    local info = engine.info(result)
    same(info.type, 3, "type at " .. quality)
    same(info.width, 288, "width at " .. quality)
    same(info.height, 192, "height at " .. quality)
    for y = 0, sample_info.height - 1, 3 do
      for x = 0, sample_info.width - 1 do
        if colour(result, 3 * x + 1, 3 * y + 1) ~= colour(sample, x, y) then
          error(string.format("%s: pixel %d,%d is not the sample's %d,%d", quality, 3 * x + 1,
                              3 * y + 1, x, y))
        end
      end
    end
    results[quality] = result
  end
  assert(differ(results.Bad, results.Good), "Good interpolates")
  assert(differ(results.Good, results.Best), "Best is not bilinear")
end)

testing.case("reducing filters the area of each pixel except at Bad quality", function()
  local board = engine.new(24, 24, 5)
  for y = 0, 23 do for x = 0, 23 do engine.set(board, x, y, (x + y) % 2 * 255) end end
  for _, quality in ipairs({ "Good", "Best" }) do
    local grey = Resize(board, 12, 12, quality)
    for y = 2, 9 do
      for x = 2, 9 do
        local level = engine.get(grey, x, y)
        assert(level == 127 or level == 128, quality .. ": level " .. level)
      end
    end
  end
  local sampled = Resize(board, 12, 12, "Bad")
  for x = 0, 11 do
    local level = engine.get(sampled, x, 5)
    assert(level == 0 or level == 255, "Bad: level " .. level)
  end
  -- The sample reduced by 2 keeps its mean colour when filtered.
  local function mean(image)
    local list, sum = colours(image), { 0, 0, 0 }
    for _, c in ipairs(list) do
      sum[1] = sum[1] + math.floor(c / 65536)
      sum[2] = sum[2] + math.floor(c / 256) % 256
      sum[3] = sum[3] + c % 256
    end
    return { sum[1] / #list, sum[2] / #list, sum[3] / #list }
  end
  local whole, small = mean(sample), mean(Resize(sample, 48, 32))
  for i = 1, 3 do assert(math.abs(whole[i] - small[i]) < 1, "mean of channel " .. i) end
end)

testing.case("Resize keeps the type and palette and carries the auxiliary word", function()
  for _, type in ipairs(testing.types) do
    local source = testing.patterned(11, 6, type)
    engine.set_aux(source, 77)
    local result = Resize(source, 30, 9, "Good")
    local info = engine.info(result)
    same(info.type, type, "type")
    same(info.aux, 77, "aux of type " .. type)
    if type == 8 then
      same(info.palette_size, engine.info(source).palette_size, "palette size")
      same_list(pack(engine.get_palette(result, 5)), pack(engine.get_palette(source, 5)), "palette")
    end
  end
end)

testing.finish()
