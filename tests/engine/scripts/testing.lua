-- Shared by the script tests: runs under engine-host and under the stock
-- lua5.1 and luajit (with package.cpath reaching the engine module).
local testing = {}

local engine = require "engine"
if Rotate == nil then assert(engine.load_plugin()) end
testing.engine = engine

-- Notifications of the plug-in, recorded instead of printed.
local notes = {}
function CallBack(text) notes[#notes + 1] = text end

-- The notifications since the last call.
function testing.notes()
  local taken = notes
  notes = {}
  return taken
end

local failures = {}

-- Runs one named case; a failing case is reported and the others still run.
function testing.case(name, body)
  testing.notes()
  local ok, message = xpcall(body, debug.traceback)
  if not ok then
    failures[#failures + 1] = name
    io.stderr:write("FAILED ", name, ": ", tostring(message), "\n")
  end
end

-- Raises unless all cases passed.
function testing.finish()
  if #failures > 0 then error(#failures .. " case(s) failed: " .. table.concat(failures, ", "), 0) end
  print("all cases passed")
end

function testing.same(actual, expected, what)
  if actual ~= expected then
    error(string.format("%s: expected %s, got %s", what or "value", tostring(expected),
                        tostring(actual)), 2)
  end
end

-- Compares two lists element by element.
function testing.same_list(actual, expected, what)
  local function show(list)
    local parts = {}
    for i = 1, #list do parts[i] = tostring(list[i]) end
    return "{" .. table.concat(parts, ", ") .. "}"
  end
  if #actual ~= #expected then
    error(string.format("%s: expected %s, got %s", what or "list", show(expected), show(actual)), 2)
  end
  for i = 1, #expected do
    if actual[i] ~= expected[i] then
      error(string.format("%s: expected %s, got %s", what or "list", show(expected), show(actual)), 2)
    end
  end
end

-- Calls f(...) and checks that it raises an error whose message contains
-- `text` (plain text, not a pattern).
function testing.raises(text, f, ...)
  local ok, message = pcall(f, ...)
  if ok then error("expected an error containing '" .. text .. "', got none", 2) end
  if not tostring(message):find(text, 1, true) then
    error("expected an error containing '" .. text .. "', got: " .. tostring(message), 2)
  end
end

-- Packs all results, nils included.
function testing.pack(...) return { n = select("#", ...), ... } end

-- An image of `type` whose pixels vary, for round trips and turns.
function testing.patterned(width, height, type)
  local image = engine.new(width, height, type)
  for y = 0, height - 1 do
    for x = 0, width - 1 do
      local v = (x * 37 + y * 91 + x * y * 13) % 256
      if type == 3 then engine.set(image, x, y, v, (v * 3) % 256, 255 - v)
      elseif type == 4 then engine.set(image, x, y, v, (v * 5) % 256, 255 - v, (v * 7) % 256)
      elseif type == 6 then engine.set(image, x, y, v % 2)
      elseif type == 7 then engine.set(image, x, y, v * 257 + x)
      else engine.set(image, x, y, v) end
    end
  end
  return image
end

-- An RGB image of one colour.
function testing.filled(width, height, red, green, blue)
  local image = engine.new(width, height, 3)
  for y = 0, height - 1 do
    for x = 0, width - 1 do engine.set(image, x, y, red, green, blue) end
  end
  return image
end

testing.types = { 3, 4, 5, 6, 7, 8 }

-- A file's whole contents, written or read in binary mode.
function testing.write_file(path, bytes)
  local file = assert(io.open(path, "wb"))
  file:write(bytes)
  file:close()
end

function testing.read_file(path)
  local file = assert(io.open(path, "rb"))
  local bytes = file:read("*a")
  file:close()
  return bytes
end

-- Loads each file of `cases` ({ name, text }, names in `folder`): nil and
-- "cannot load '<path>': <fault>", the fault holding the case's text.
function testing.refused_loads(folder, cases)
  for _, c in ipairs(cases) do
    local path = folder .. c[1]
    local results = testing.pack(testing.engine.load(path))
    testing.same(results.n, 2, "results for " .. c[1])
    testing.same(results[1], nil, "image from " .. c[1])
    testing.same(results[2], "cannot load '" .. path .. "': " .. results[2]:match(": (.*)$"),
                 "message")
    assert(results[2]:find(c[2], 1, true), results[2])
  end
end

-- The folder given as the script's first argument, with a trailing slash.
function testing.folder()
  local folder = assert(arg and arg[1], "usage: SCRIPT WORK_FOLDER")
  return (folder:gsub("/*$", "/"))
end

return testing
