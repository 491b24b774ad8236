-- Runs examples/transform.lua into a folder and checks what it wrote: one
-- PNG per run, each the command's result on the sample (or on an earlier
-- result).
-- Arguments: the examples folder, a folder to write in.
local testing = dofile((arg[0]:match("^(.*)/") or ".") .. "/testing.lua")
local engine = testing.engine
local same = testing.same
local examples, folder = assert(arg[1], "usage: SCRIPT EXAMPLES_FOLDER WORK_FOLDER"), assert(arg[2])

testing.case("the example writes every registered command's result", function()
  local script_arg = arg
  arg = { [0] = examples .. "/transform.lua", folder }
  dofile(examples .. "/transform.lua")
  arg = script_arg
  local sample = assert(engine.load(examples .. "/sample.png"))
  local expected = {
    rotate_90 = function() return Rotate(sample, 90) end,
    rotate_180 = function() return Rotate(sample, 180) end,
    ["rotate_-90"] = function() return Rotate(sample, -90) end,
    rotate_30 = function() return Rotate(sample, 30) end,
    vertical_flip = function() return VerticalFlip(sample) end,
    horizontal_flip = function() return HorizontalFlip(sample) end,
    to_rgb = function() return ToRGB(sample) end,
    to_indexed = function() return ToIndexed(sample) end,
    to_gray = function() return ToGray(sample) end,
    to_bw = function() return ToBW(sample) end,
    resize_48x32 = function() return Resize(sample, 48, 32) end,
    resize_192x128_bad = function() return Resize(sample, 192, 128, "Bad") end,
    resize_192x128_good = function() return Resize(sample, 192, 128, "Good") end,
    resize_192x128_best = function() return Resize(sample, 192, 128, "Best") end,
  }
  local function load(file)
    local written, message = engine.load(folder .. "/" .. file .. ".png")
    return assert(written, message)
  end
  for file, make in pairs(expected) do same(engine.equal(load(file), make()), true, file) end
  -- Reduced to 256 colours by error diffusion, whose random start differs
  -- from run to run: a close likeness of the enlargement.
  local enlarged, indexed = load("resize_192x128_best"), load("to_indexed_of_resize_192x128_best")
  same(engine.info(indexed).type, 8, "type of the reduced enlargement")
  same(engine.info(indexed).palette_size, 256, "its palette")
  local total = 0
  for y = 0, 127 do
    for x = 0, 191 do
      local colour = testing.pack(engine.get(enlarged, x, y))
      local entry = testing.pack(engine.get_palette(indexed, engine.get(indexed, x, y)))
      for i = 1, 3 do total = total + math.abs(colour[i] - entry[i]) end
    end
  end
  assert(total / (3 * 192 * 128) < 4, "mean error " .. total / (3 * 192 * 128))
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
