-- Draws the project's sample picture and saves it as a PNG: a sky that
-- darkens upwards, a sun in the top right corner, green ground, and a red
-- arrow pointing up, so that every turn and mirror shows at a glance.
-- usage: engine-host examples/draw_sample.lua OUTPUT.png
local engine = require "engine"
local output = arg[1] or error("usage: draw_sample.lua OUTPUT.png", 0)

local width, height = 96, 64
local image = engine.new(width, height, 3)

local function inside_arrow(x, y)
  local centre = 36
  local head = y >= 10 and y < 28 and math.abs(x - centre) <= (y - 10)
  local shaft = y >= 28 and y < 54 and math.abs(x - centre) <= 5
  return head or shaft
end

for y = 0, height - 1 do
  for x = 0, width - 1 do
    local r, g, b = 60 + y, 110 + y * 2, 200 + math.floor(y / 2)  -- sky
    if y >= 54 then r, g, b = 40, 150 - (y - 54) * 6, 50 end      -- ground
    if (x - 80) ^ 2 + (y - 12) ^ 2 <= 64 then r, g, b = 255, 210, 40 end  -- sun
    if inside_arrow(x, y) then r, g, b = 220, 30, 30 end
    engine.set(image, x, y, r, g, b)
  end
end

assert(engine.save(image, output))
print("wrote " .. output)
