-- One refused resize (30000 x 30000 is more than the area allowed): an error
-- report on standard error and a FAIL notification on standard output.
local image = engine.new(3, 2, 5)
assert(Resize(image, 30000, 30000) == nil)
