-- The example's contact sheet: pictures side by side in a fixed grid of equal
-- square cells, row by row, each picture scaled to fit its cell (proportions
-- kept, centred) on a grey ground, with black gaps between the cells.
-- local sheet = dofile("examples/contact_sheet.lua")
-- local image = sheet.compose({ picture, result, ... }, count)
local engine = require "engine"

local sheet = { columns = 4, cell = 192, gap = 8, ground = { 128, 128, 128 } }

-- The left column and top row of cell `index` (from 1).
function sheet.cell_origin(index)
  local column, row = (index - 1) % sheet.columns, math.floor((index - 1) / sheet.columns)
  local step = sheet.cell + sheet.gap
  return sheet.gap + column * step, sheet.gap + row * step
end

-- The width and height of a sheet of `count` cells.
function sheet.size(count)
  local rows = math.ceil(count / sheet.columns)
  local step = sheet.cell + sheet.gap
  return sheet.gap + sheet.columns * step, sheet.gap + rows * step
end

-- A new RGB image of `count` cells with pictures[i] drawn in cell i; a cell
-- whose picture is nil shows the ground alone, so every picture keeps its
-- place. Raises when a picture cannot be drawn.
function sheet.compose(pictures, count)
  local width, height = sheet.size(count)
  local image = engine.new(width, height, 3)
  -- A one-pixel picture fitted to a square cell covers it.
  local ground = engine.new(1, 1, 3)
  engine.set(ground, 0, 0, unpack(sheet.ground))
  for index = 1, count do
    local x, y = sheet.cell_origin(index)
    assert(engine.draw(image, ground, x, y, sheet.cell, sheet.cell))
    if pictures[index] ~= nil then
      assert(engine.draw(image, pictures[index], x, y, sheet.cell, sheet.cell))
    end
  end
  return image
end

return sheet
