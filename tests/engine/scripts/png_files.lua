-- PNG files through engine.save and engine.load: round trips of every type,
-- and files that cannot be read or written. Argument: a folder to write in.
local testing = dofile((arg[0]:match("^(.*)/") or ".") .. "/testing.lua")
local engine = testing.engine
local same, raises, pack = testing.same, testing.raises, testing.pack
local folder = testing.folder()

local function write_file(name, bytes) testing.write_file(folder .. name, bytes) end
local function read_file(name) return testing.read_file(folder .. name) end

testing.case("every type survives a round trip", function()
  for _, type in ipairs(testing.types) do
    local image = testing.patterned(11, 7, type)
    if type == 8 then engine.set_palette(image, 40, 1, 2, 3) end
    local name = folder .. "round_" .. type .. ".png"
    same(engine.save(image, name), true, "save of type " .. type)
    local loaded, message = engine.load(name)
    assert(loaded, message)
    same(engine.info(loaded).type, type, "type")
    same(engine.equal(loaded, image), true, "loaded type " .. type .. " equals the saved image")
  end
end)

testing.case("files that are not whole PNG images give nil and say why", function()
  local image = testing.patterned(40, 30, 3)
  assert(engine.save(image, folder .. "good.png"))
  local good = read_file("good.png")
  write_file("half.png", good:sub(1, math.floor(#good / 2)))
  write_file("text.png", "just some text\n")
  local middle = math.floor(#good / 2)
  write_file("corrupt.png", good:sub(1, middle - 1) .. string.char((good:byte(middle) + 1) % 256)
                            .. good:sub(middle + 1))
  local cases = {
    { "missing.png", "No such file or directory" },
    { "half.png", "the file is truncated" },
    { "text.png", "not a PNG or JPEG file" },
    { "corrupt.png", "corrupt or unsupported PNG data" },
    { "", "Is a directory" },
  }
  testing.refused_loads(folder, cases)
end)

testing.case("writing where no file can be made gives nil and says why", function()
  local path = folder .. "no/such/folder/out.png"
  local results = pack(engine.save(engine.new(2, 2, 3), path))
  same(results.n, 2)
  same(results[1], nil)
  same(results[2], "cannot save '" .. path .. "': No such file or directory")
end)

testing.case("bad arguments raise clear errors", function()
  raises("string expected, got no value", engine.load)
  raises("string expected, got table", engine.load, {})
  raises("LBitmap expected, got string", engine.save, "image.png", folder .. "x.png")
  raises("string expected, got nil", engine.save, engine.new(1, 1, 3), nil)
end)

testing.finish()
