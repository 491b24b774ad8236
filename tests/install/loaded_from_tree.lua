-- Loads the engine module and the plug-in as a stock interpreter finds them
-- (require through package.cpath, then engine.load_plugin()) and checks that
-- the process mapped each named library from FOLDER, and from nowhere else.
-- usage: lua loaded_from_tree.lua FOLDER NAME...
local folder = assert(arg[1], "usage: loaded_from_tree.lua FOLDER NAME...")
local engine = require "engine"
assert(engine.load_plugin())

-- The files mapped into this process, by their names.
local mapped = {}
for line in io.lines("/proc/self/maps") do
  local path = line:match("%s(/%S+)$")
  if path ~= nil then
    local name = path:match("[^/]+$")
    mapped[name] = mapped[name] or {}
    mapped[name][path] = true
  end
end

local wrong = {}
for i = 2, #arg do
  local paths, expected = {}, folder .. "/" .. arg[i]
  for path in pairs(mapped[arg[i]] or {}) do paths[#paths + 1] = path end
  if #paths ~= 1 or paths[1] ~= expected then
    wrong[#wrong + 1] = string.format("%s: mapped from {%s}, expected %s", arg[i],
                                      table.concat(paths, ", "), expected)
  end
end
if #wrong > 0 then error(table.concat(wrong, "\n"), 0) end
print("loaded from " .. folder .. ": " .. table.concat(arg, " ", 2))
