-- Prints the arg table from its lowest index, then the chunk's own arguments.
local lowest = 0
while arg[lowest - 1] ~= nil do lowest = lowest - 1 end
for i = lowest, #arg do print(i, arg[i]) end
print("n", select("#", ...), ...)
