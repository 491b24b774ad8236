-- engine.draw: a picture of any type scaled to fit a cell of an RGB image,
-- proportions kept and centred, and the errors of bad arguments.
local testing = dofile((arg[0]:match("^(.*)/") or ".") .. "/testing.lua")
local engine = testing.engine
local same, raises, pack, filled = testing.same, testing.raises, testing.pack, testing.filled

-- The pixel at x, y of an RGB image as "r,g,b".
local function rgb(image, x, y) return table.concat({ engine.get(image, x, y) }, ",") end

-- The colour a pixel of any type shows, as "r,g,b", worked out here from its
-- values: alpha dropped, 16-bit grey reduced to the nearest 8-bit level, 1-bit
-- as black and white, indexed through the palette.
local function shown(image, x, y)
  local kind = engine.info(image).type
  local values = pack(engine.get(image, x, y))
  local v = values[1]
  if kind == 3 or kind == 4 then return table.concat({ values[1], values[2], values[3] }, ",") end
  if kind == 6 then v = v * 255 end
  if kind == 7 then v = math.floor((v + 128) / 257) end
  if kind == 8 then return table.concat({ engine.get_palette(image, v) }, ",") end
  return table.concat({ v, v, v }, ",")
end

testing.case("the picture fills the largest centred rectangle of its proportions", function()
  -- picture size, cell (x, y, width, height) in a 24 x 20 image, and the
  -- rectangle the picture covers (x, y, width, height)
  local cases = {
    { "wide in a square", 6, 2, { 2, 3, 12, 12 }, { 2, 7, 12, 4 } },
    { "tall in a wide cell", 3, 9, { 1, 1, 20, 15 }, { 8, 1, 5, 15 } },
    { "same proportions, enlarged", 2, 1, { 0, 0, 24, 12 }, { 0, 0, 24, 12 } },
    { "larger, shrunk", 40, 30, { 4, 2, 8, 9 }, { 4, 3, 8, 6 } },
    { "one pixel in a wide cell", 1, 1, { 3, 4, 7, 2 }, { 5, 4, 2, 2 } },
    { "cell at the far corner", 5, 5, { 21, 17, 3, 3 }, { 21, 17, 3, 3 } },
    { "one row", 9, 1, { 0, 19, 24, 1 }, { 7, 19, 9, 1 } },
  }
  for _, c in ipairs(cases) do
    local name, cell, covered = c[1], c[4], c[5]
    local image = filled(24, 20, 1, 2, 3)
    same(engine.draw(image, filled(c[2], c[3], 200, 100, 50), unpack(cell)), true, name)
    for y = 0, 19 do
      for x = 0, 23 do
        local inside = x >= covered[1] and x < covered[1] + covered[3] and y >= covered[2] and
                         y < covered[2] + covered[4]
        same(rgb(image, x, y), inside and "200,100,50" or "1,2,3",
             string.format("%s: pixel (%d, %d)", name, x, y))
      end
    end
  end
end)

testing.case("every type is drawn as the colours it shows", function()
  local function opaque(width, height)
    local image = engine.new(width, height, 4)
    for y = 0, height - 1 do
      for x = 0, width - 1 do engine.set(image, x, y, 30 * x, 7 + 40 * y, 255 - x * y, 255) end
    end
    return image
  end
  local indexed = testing.patterned(7, 5, 8)
  for i = 0, 255 do engine.set_palette(indexed, i, i, 255 - i, (i * 3) % 256) end
  local pictures = { testing.patterned(7, 5, 3), opaque(7, 5), testing.patterned(7, 5, 5),
                     testing.patterned(7, 5, 6), testing.patterned(7, 5, 7), indexed }
  for _, picture in ipairs(pictures) do
    local kind = engine.info(picture).type
    -- a cell of the picture's own size: no scaling
    local image = engine.new(10, 8, 3)
    assert(engine.draw(image, picture, 2, 1, 7, 5))
    for y = 0, 4 do
      for x = 0, 6 do
        same(rgb(image, x + 2, y + 1), shown(picture, x, y),
             string.format("type %d, pixel (%d, %d)", kind, x, y))
      end
    end
  end
end)

testing.case("scaling filters: reductions average, 1-bit and indexed pictures blend", function()
  -- A checkerboard of black and white, 16 x 16, reduced to 4 x 4: every
  -- pixel averages many squares, near the middle grey.
  local function checkerboard(kind)
    local image = engine.new(16, 16, kind)
    for y = 0, 15 do
      for x = 0, 15 do
        local on = (x + y) % 2
        if kind == 3 then engine.set(image, x, y, 255 * on, 255 * on, 255 * on)
        elseif kind == 6 then engine.set(image, x, y, on)
        else engine.set(image, x, y, 255 * on) end  -- grey, or indexed on its grey ramp
      end
    end
    return image
  end
  for _, kind in ipairs { 3, 5, 6, 8 } do
    local image = engine.new(4, 4, 3)
    assert(engine.draw(image, checkerboard(kind), 0, 0, 4, 4))
    for y = 0, 3 do
      for x = 0, 3 do
        local red = engine.get(image, x, y)
        assert(math.abs(red - 128) <= 8,
               string.format("type %d: pixel (%d, %d) is %d, not near 128", kind, x, y, red))
      end
    end
  end
  -- Black beside white enlarged: the columns between them take levels in between.
  local bw = engine.new(2, 1, 6)
  engine.set(bw, 1, 0, 1)
  local image = engine.new(16, 8, 3)
  assert(engine.draw(image, bw, 0, 0, 16, 8))
  local between = 0
  for x = 0, 15 do
    local red = engine.get(image, x, 4)
    if red > 0 and red < 255 then between = between + 1 end
  end
  assert(between >= 4, between .. " blended columns")
end)

testing.case("a picture can be drawn into itself", function()
  local image, copy = testing.patterned(12, 8, 3), testing.patterned(12, 8, 3)
  assert(engine.draw(image, image, 6, 4, 6, 4))
  local expected = testing.patterned(12, 8, 3)
  assert(engine.draw(expected, copy, 6, 4, 6, 4))
  same(engine.equal(image, expected), true, "drawn into itself")
end)

testing.case("a picture that cannot be scaled gives nil and a message, the image unchanged", function()
  -- One pixel wide and 2^27 tall: fitting it to a small cell would need more
  -- working memory than the resampler can address, so it makes nothing.
  local tall = engine.new(1, 134217728, 5)
  local image = testing.patterned(8, 6, 3)
  for _, side in ipairs { 1, 4 } do
    local drawn, message = engine.draw(image, tall, 2, 1, side, side)
    same(drawn, nil, "cell of " .. side)
    same(message, "engine.draw: cannot scale the 1 x 134217728 picture to fit " .. side .. " x " ..
           side, "message for the cell of " .. side)
  end
  same(engine.equal(image, testing.patterned(8, 6, 3)), true, "image after the failed draws")
end)

testing.case("bad arguments raise clear errors and leave the image as it was", function()
  local image = testing.patterned(8, 6, 3)
  local picture = testing.patterned(3, 3, 8)
  local cases = {
    { "LBitmap expected, got number", 1, picture, 0, 0, 1, 1 },
    { "LBitmap expected, got no value", image },
    { "x must be in 0..7, got 8", image, picture, 8, 0, 1, 1 },
    { "x must be in 0..7, got -1", image, picture, -1, 0, 1, 1 },
    { "y must be in 0..5, got 6", image, picture, 0, 6, 1, 1 },
    { "x must be a whole number, got 1.5", image, picture, 1.5, 0, 1, 1 },
    { "width must be in 1..5, got 6", image, picture, 3, 0, 6, 1 },
    { "width must be in 1..8, got 0", image, picture, 0, 0, 0, 1 },
    { "height must be in 1..2, got 3", image, picture, 0, 4, 1, 3 },
    { "number expected, got no value", image, picture, 0, 0, 1 },
  }
  for _, kind in ipairs { 4, 5, 6, 7, 8 } do
    table.insert(cases, { "RGB image (type 3) expected", engine.new(8, 6, kind), picture, 0, 0, 1, 1 })
  end
  for _, c in ipairs(cases) do raises(c[1], engine.draw, unpack(c, 2)) end
  same(engine.equal(image, testing.patterned(8, 6, 3)), true, "image after refused draws")
end)

testing.finish()
