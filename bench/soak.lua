-- Soak run: 100,000 successful calls of every plug-in command on small images,
-- with the garbage collector running as scripts have it, and a few failing
-- calls (each pauses 500 ms by design). Prints the host's resident memory after
-- the first thousand calls and at the end; fails when it grew by more than
-- ALLOWED_MIB (4 by default).
-- usage: engine-host bench/soak.lua [CALLS] [ALLOWED_MIB]   (Linux: reads /proc)
local engine = require "engine"
if Rotate == nil then assert(engine.load_plugin()) end

local calls = tonumber(arg[1]) or 100000
local allowedMiB = tonumber(arg[2]) or 4

local outcomes = {}
function CallBack(text)
  local outcome = text:match(":(%u+)$")
  outcomes[outcome] = (outcomes[outcome] or 0) + 1
end

local function residentKiB()
  for line in io.lines("/proc/self/status") do
    local kib = line:match("^VmRSS:%s+(%d+) kB")
    if kib then return tonumber(kib) end
  end
  error("no VmRSS in /proc/self/status")
end

-- Small images of every type, with a few colours each: RGB, RGBA, grey,
-- 1-bit, 16-bit grey, indexed.
local function pixel(type, x)
  if type == 3 then return x * 19 % 256, x * 7 % 256, x * 3 % 256 end
  if type == 4 then return x * 19 % 256, x * 7 % 256, x * 3 % 256, 255 - x end
  if type == 6 then return x % 2 end
  if type == 7 then return x * 4099 % 65536 end
  return x * 19 % 256
end
local images = {}
for type = 3, 8 do
  local image = engine.new(13, 7, type)
  for x = 0, 12 do engine.set(image, x, x % 7, pixel(type, x)) end
  images[type] = image
end
-- The colour-mode conversions make nothing of RGBA and 16-bit grey (FALSE).
local everyType = { 3, 4, 5, 6, 7, 8 }
local convertible = { 3, 5, 6, 8 }

-- The calls, in turn: every command, each many times over, with the types it
-- converts.
local qualities = { "Bad", "Good", "Best" }
local steps = {
  { everyType, function(image) return Rotate(image, 90) end },
  { everyType, function(image) return Rotate(image, 180) end },
  { everyType, function(image) return Rotate(image, -90) end },
  { everyType, function(image) return Rotate(image, 33) end },
  { everyType, function(image) return VerticalFlip(image) end },
  { everyType, function(image) return HorizontalFlip(image) end },
  { convertible, function(image) return ToRGB(image) end },
  { everyType, function(image) return ToIndexed(image) end },
  { convertible, function(image) return ToGray(image) end },
  { convertible, function(image) return ToBW(image) end },
  { everyType, function(image, i)
    return Resize(image, 16 + i % 20, 16 + i % 11, qualities[i % 3 + 1])
  end },
}

local made = 0
local function call(i)
  local step = steps[i % #steps + 1]
  local types = step[1]
  local image = images[types[math.floor(i / #steps) % #types + 1]]
  if step[2](image, i) ~= nil then made = made + 1 end
end

local warmUp = math.min(1000, calls)
for i = 1, warmUp do call(i) end
collectgarbage()
local afterWarmUp = residentKiB()
for i = warmUp + 1, calls do call(i) end
-- A few failing calls: refused sizes and refused arguments.
Resize(images[3], 0, 10)
Resize(images[3], 50000, 50000)
collectgarbage()
local atEnd = residentKiB()

local growthMiB = (atEnd - afterWarmUp) / 1024
print(string.format("calls %d, images made %d, OK %d, FALSE %d, FAIL %d", calls, made,
  outcomes.OK or 0, outcomes.FALSE or 0, outcomes.FAIL or 0))
print(string.format("resident after %d calls: %.1f MiB; at the end: %.1f MiB; growth %.2f MiB",
  warmUp, afterWarmUp / 1024, atEnd / 1024, growthMiB))
assert(made == calls and outcomes.OK == calls, "every soak call should make an image")
assert(growthMiB <= allowedMiB, string.format("resident memory grew by %.2f MiB", growthMiB))
