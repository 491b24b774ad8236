/*
 * Carries the Lua source that gives a state its globals and its choice of CallBacks. The CallBacks
 * reach notes and reentry as globals, looked up at each call, so the fuzzer can replace either
 * between steps.
 */
#include "ScriptPrelude.h"

// With maxDepth 3, a fourth nested reenter returns true without calling anything. The pcall in it
// ensures that depth is lowered again after a failing command, and unpack gets the explicit count
// n so that nil arguments are passed on too.
const char kScriptPrelude[] = R"lua(
engine = require "engine"
images = {}
notes = {}
reentry = nil

local depth = 0

local function record(text)
  notes[#notes + 1] = text
end

-- Calls the command that `reentry` names with its arguments, unless maxDepth
-- such calls are already running one inside another. Returns what pcall does.
local function reenter()
  if reentry == nil or depth >= maxDepth then return true end
  depth = depth + 1
  local ok, message = pcall(_G[reentry.command], unpack(reentry, 1, reentry.n))
  depth = depth - 1
  return ok, message
end

local manyValues = {}
for i = 1, 200 do manyValues[i] = i end

-- `records`: records every notification once and calls no command, so that
-- the notifications of a call can be checked. `reenters`: calls a command.
callbacks = {
  {call = record, records = true},
  {call = function(text) record(text); collectgarbage("collect") end, records = true},
  {call = function(text) record(text); return unpack(manyValues) end, records = true},
  {call = setmetatable({}, {__call = function(_, text) record(text) end}), records = true},
  {call = function(text) error("CallBack refuses " .. text) end},
  {call = function() error(setmetatable({}, {})) end},
  {call = function() reenter() end, reenters = true},
  {call = function()
     local ok, message = reenter()
     if not ok then error(message, 0) end
   end, reenters = true},
  {call = function() CallBack = nil end},
  {call = 42},
}

function probe(value)
  return value + 1
end
)lua";
