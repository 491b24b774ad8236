-- One quarter turn of a 3 x 2 image, with the host's own CallBack.
local image = engine.new(3, 2, 5)
local turned = Rotate(image, 90)
assert(engine.info(turned).width == 2 and engine.info(turned).height == 3)
