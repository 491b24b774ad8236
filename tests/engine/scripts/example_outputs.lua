-- Runs examples/transform.lua into a folder and checks what it wrote: one
-- PNG per registered command, each the command's result on the sample.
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
  }
  for file, make in pairs(expected) do
    local written, message = engine.load(folder .. "/" .. file .. ".png")
    assert(written, message)
    same(engine.equal(written, make()), true, file)
  end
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
