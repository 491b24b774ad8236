-- Compares images of the same names in two folders, written by two builds (for
-- example Linux and Windows) from the same input, by one rule:
--   exact    the same bit for bit (size, type, palette and pixels)
--   level    the same size, type and palette, each channel within one level
--            (where the builds' floating point may round differently)
--   palette  the same size, type and palette; the pixels not compared (error
--            diffusion from random starting errors)
-- usage: engine-host compare_images.lua RULE REFERENCE_FOLDER OTHER_FOLDER NAME...
-- (NAME without .png). Raises when any image differs beyond its rule.
local engine = require "engine"
local usage = "usage: compare_images.lua exact|level|palette REFERENCE OTHER NAME..."
local rule, reference, other = arg[1], arg[2], arg[3]
assert(rule == "exact" or rule == "level" or rule == "palette", usage)
assert(reference and other and arg[4], usage)

-- The first difference between a and b beyond the rule, or nil; and the
-- largest channel difference seen.
local function difference(a, b)
  local ia, ib = engine.info(a), engine.info(b)
  for _, field in ipairs { "width", "height", "type" } do
    if ia[field] ~= ib[field] then
      return string.format("%s %s, not %s", field, tostring(ib[field]), tostring(ia[field])), 0
    end
  end
  if ia.palette_size ~= ib.palette_size then return "palette size", 0 end
  for i = 0, (ia.palette_size or 0) - 1 do
    local pa, pb = { engine.get_palette(a, i) }, { engine.get_palette(b, i) }
    for c = 1, 3 do
      if pa[c] ~= pb[c] then return "palette entry " .. i, 0 end
    end
  end
  if rule == "palette" then return nil, 0 end
  local tolerance = rule == "level" and 1 or 0
  local largest = 0
  for y = 0, ia.height - 1 do
    for x = 0, ia.width - 1 do
      local pa, pb = { engine.get(a, x, y) }, { engine.get(b, x, y) }
      for c = 1, #pa do
        local d = math.abs(pa[c] - pb[c])
        if d > largest then largest = d end
        if d > tolerance then
          return string.format("pixel (%d, %d) channel %d is %d, not %d", x, y, c, pb[c], pa[c]),
            largest
        end
      end
    end
  end
  return nil, largest
end

local failed = 0
for i = 4, #arg do
  local name = arg[i]
  local a = assert(engine.load(reference .. "/" .. name .. ".png"))
  local b = assert(engine.load(other .. "/" .. name .. ".png"))
  local problem, largest = difference(a, b)
  if problem then
    failed = failed + 1
    print(string.format("%-36s %-7s DIFFERS: %s", name, rule, problem))
  elseif rule == "palette" then
    print(string.format("%-36s %-7s same (pixels not compared)", name, rule))
  else
    print(string.format("%-36s %-7s same (largest channel difference %d)", name, rule, largest))
  end
end
if failed > 0 then error(failed .. " image(s) differ", 0) end
