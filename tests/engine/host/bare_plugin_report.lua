-- The plug-in alone in a stock interpreter, loaded with package.loadlib and no
-- engine module: nobody configures logging, and an error report is all that
-- reaches standard error.
local register = assert(package.loadlib(arg[1], "register_in_engine"))
register()
function CallBack(text) print(text) end
Resize(50000, 50000)
