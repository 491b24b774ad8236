-- Saves a picture too large for the file-size limit the test sets (ulimit -f)
-- over an old file, as PNG and as JPEG: each save gives nil and the system's
-- reason, and the old file stays as it was.
local folder = assert(arg[1], "usage: save_over_size_limit.lua FOLDER")
local function contents(path)
  local file = assert(io.open(path, "rb"))
  local bytes = file:read("*a")
  file:close()
  return bytes
end

-- Noise, which no format compresses: 512 x 512 RGB, 768 KiB of pixels.
local noise = engine.new(512, 512, 3)
local seed = 12345
for y = 0, 511 do
  for x = 0, 511 do
    seed = (seed * 1103515245 + 12345) % 2147483648
    engine.set(noise, x, y, seed % 256, math.floor(seed / 256) % 256, math.floor(seed / 65536) % 256)
  end
end

for _, name in ipairs({ "old.png", "old.jpg" }) do
  local path = folder .. "/" .. name
  assert(engine.save(engine.new(8, 8, 3), path))
  local old = contents(path)
  local saved, message = engine.save(noise, path, { quality = 100 })
  assert(saved == nil, name .. ": the save beyond the limit succeeded")
  assert(message:find("File too large", 1, true), message)
  assert(contents(path) == old, name .. ": the old file changed")
end
print("size limit: ok")
