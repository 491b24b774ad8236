-- Runs examples/transform.lua into a folder and checks what it wrote: one
-- PNG per run, each the command's result on the sample (or on an earlier
-- result), and the contact sheet of them all; and the sheet's layout.
-- Arguments: the examples folder, a folder to write in.
local testing = dofile((arg[0]:match("^(.*)/") or ".") .. "/testing.lua")
local engine = testing.engine
local same, same_list = testing.same, testing.same_list
local examples, folder = assert(arg[1], "usage: SCRIPT EXAMPLES_FOLDER WORK_FOLDER"), assert(arg[2])

-- Runs the example on the picture in `picture_file` (the sample when nil) and
-- checks every result it wrote and the contact sheet.
local function check_example(picture_file)
  local script_arg = arg
  arg = { [0] = examples .. "/transform.lua", folder, picture_file }
  dofile(examples .. "/transform.lua")
  arg = script_arg
  local sample = assert(engine.load(picture_file or examples .. "/sample.png"))
  -- The results in the order of the contact sheet's cells, after the picture.
  local expected = {
    { "rotate_90", function() return Rotate(sample, 90) end },
    { "rotate_180", function() return Rotate(sample, 180) end },
    { "rotate_-90", function() return Rotate(sample, -90) end },
    { "rotate_30", function() return Rotate(sample, 30) end },
    { "vertical_flip", function() return VerticalFlip(sample) end },
    { "horizontal_flip", function() return HorizontalFlip(sample) end },
    { "to_rgb", function() return ToRGB(sample) end },
    { "to_indexed", function() return ToIndexed(sample) end },
    { "to_gray", function() return ToGray(sample) end },
    { "to_bw", function() return ToBW(sample) end },
    { "resize_48x32", function() return Resize(sample, 48, 32) end },
    { "resize_192x128_bad", function() return Resize(sample, 192, 128, "Bad") end },
    { "resize_192x128_good", function() return Resize(sample, 192, 128, "Good") end },
    { "resize_192x128_best", function() return Resize(sample, 192, 128, "Best") end },
    { "to_indexed_of_resize_192x128_best" },
  }
  local function load(file)
    local written, message = engine.load(folder .. "/" .. file .. ".png")
    return assert(written, message)
  end
  local tiles = { sample }
  for i, result in ipairs(expected) do
    local file, make = result[1], result[2]
    tiles[i + 1] = load(file)
    if make then same(engine.equal(tiles[i + 1], make()), true, file) end
  end
  -- The contact sheet: the picture and the results as written, in that order.
  local sheet = dofile(examples .. "/contact_sheet.lua")
  same(engine.equal(load("contact_sheet"), sheet.compose(tiles, #tiles)), true, "contact sheet")
  -- Reduced to 256 colours by error diffusion, whose random start differs
  -- from run to run: a close likeness of the enlargement.
  local enlarged, indexed = load("resize_192x128_best"), load("to_indexed_of_resize_192x128_best")
  same(engine.info(indexed).type, 8, "type of the reduced enlargement")
  same(engine.info(indexed).palette_size, 256, "its palette")
  local total = 0
  local size = engine.info(enlarged)
  for y = 0, size.height - 1 do
    for x = 0, size.width - 1 do
      local colour = testing.pack(engine.get(enlarged, x, y))
      local entry = testing.pack(engine.get_palette(indexed, engine.get(indexed, x, y)))
      for i = 1, 3 do total = total + math.abs(colour[i] - entry[i]) end
    end
  end
  local mean = total / (3 * size.width * size.height)
  assert(mean < 4, "mean error " .. mean)
end

testing.case("the example writes every registered command's result", function() check_example() end)

testing.case("the example takes a picture of the user's instead of the sample", function()
  -- upright, unlike the sample; 200 colours, so that ToIndexed keeps them
  -- exactly, as it does the sample's
  local picture = engine.new(50, 70, 3)
  for y = 0, 69 do
    for x = 0, 49 do engine.set(picture, x, y, 5 * x, 60 * math.floor(y / 18), 128) end
  end
  local file = folder .. "/own_picture.png"
  assert(engine.save(picture, file))
  check_example(file)
end)

testing.case("the contact sheet puts picture i in cell i of a fixed grid", function()
  local sheet = dofile(examples .. "/contact_sheet.lua")
  local filled = testing.filled
  -- Five cells, the third without a picture: two rows of four 192-pixel
  -- cells with 8-pixel gaps.
  local pictures = { filled(30, 10, 255, 0, 0), filled(5, 50, 0, 255, 0), nil,
                     filled(400, 400, 0, 0, 255), filled(1, 1, 255, 255, 0) }
  local image = sheet.compose(pictures, 5)
  same(engine.info(image).width, 808, "width")
  same(engine.info(image).height, 408, "height")
  local function colour(x, y) return table.concat({ engine.get(image, x, y) }, ",") end
  local centres = { { 104, 104 }, { 304, 104 }, { 504, 104 }, { 704, 104 }, { 104, 304 } }
  local seen = { "255,0,0", "0,255,0", "128,128,128", "0,0,255", "255,255,0" }
  for i, centre in ipairs(centres) do
    same(colour(centre[1], centre[2]), seen[i], "centre of cell " .. i)
    local x, y = sheet.cell_origin(i)
    same_list({ x, y }, { centre[1] - 96, centre[2] - 96 }, "origin of cell " .. i)
  end
  same(colour(8, 8), "128,128,128", "ground above the wide picture")
  same(colour(208, 8), "128,128,128", "ground beside the tall picture")
  same(colour(207, 104), "0,0,0", "gap between cells 1 and 2")
  same(colour(104, 203), "0,0,0", "gap between rows")
  same(colour(304, 304), "0,0,0", "no sixth cell")
end)

testing.case("the committed sample is the one draw_sample.lua draws", function()
  local script_arg = arg
  arg = { [0] = examples .. "/draw_sample.lua", folder .. "/sample.png" }
  dofile(examples .. "/draw_sample.lua")
  arg = script_arg
  local drawn = assert(engine.load(folder .. "/sample.png"))
  same(engine.equal(drawn, assert(engine.load(examples .. "/sample.png"))), true, "sample")
end)

testing.finish()
