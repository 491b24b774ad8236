-- Fails two calls deep, for the host's error report and traceback.
local function inner() error("deliberate failure") end
local function outer() inner() end
outer()
