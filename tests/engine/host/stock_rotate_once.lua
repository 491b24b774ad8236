-- One quarter turn under a stock interpreter: the script loads the module and
-- the plug-in and prints the notifications itself.
local engine = require "engine"
assert(engine.load_plugin())
function CallBack(text) print(text) end
local turned = Rotate(engine.new(3, 2, 5), 90)
assert(engine.info(turned).width == 2 and engine.info(turned).height == 3)
