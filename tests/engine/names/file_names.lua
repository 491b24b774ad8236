-- File names in any language: a picture loaded, saved over a file and into a
-- new folder by names in UTF-8 written here, by a name given on the command
-- line, and by a name in the process's code page that is not UTF-8; the
-- plug-in loaded by such a name; under engine-host also the standard
-- libraries' file functions, which take the names as the engine does.
-- usage: file_names.lua FOLDER CODE_PAGE [PICTURE]
-- FOLDER is what tests/engine/names/file_names makes; CODE_PAGE is 1252 or 932 on
-- Windows (the process's ANSI code page) and "bytes" elsewhere; PICTURE, when
-- given, names the picture again.
local inHost = Rotate ~= nil
local engine = require "engine"
if CallBack == nil then
  function CallBack() end
end
local folder = assert(arg[1], "usage: file_names.lua FOLDER CODE_PAGE [PICTURE]")
local codePage, given = arg[2], arg[3]
local pictures = folder .. "/Mes images/Zoë ü 写真"

local picture = assert(engine.load(pictures .. "/été.png"))
if given ~= nil then
  assert(engine.equal(assert(engine.load(given)), picture), "the picture named on the command line differs")
end

-- The plug-in by a name of the same kind.
assert(engine.load_plugin(pictures .. "/greffon ü 写真.dll"))
local turned = assert(Rotate(picture, 90))

-- Saved over an existing file, with backslashes too where the system takes them.
local over = pictures .. "/写真 😀.png"
assert(engine.save(turned, over))
assert(engine.equal(assert(engine.load(over)), turned), "the file saved over differs")
if codePage ~= "bytes" then
  local backslashed = (pictures .. "/写真 😀.png"):gsub("/", "\\")
  assert(engine.save(picture, backslashed))
  assert(engine.equal(assert(engine.load(over)), picture), "the backslashed save differs")
end

-- Into a folder that holds nothing yet, as JPEG.
local new = folder .. "/新しい フォルダー ñ/été 😀.jpg"
assert(engine.save(picture, new, { quality = 95 }))
local info = engine.info(assert(engine.load(new)))
assert(info.width == engine.info(picture).width and info.type == 3, "the JPEG file differs")

-- A missing file's message shows the name as given.
local missing = pictures .. "/absent ü 写真 😀.png"
local none, message = engine.load(missing)
assert(none == nil and message:find(missing, 1, true), message)

-- A name in the code page, which is not UTF-8, keeps that meaning: the same
-- file as the UTF-8 spelling of its characters.
local codePageNames = {
  ["1252"] = { "/caf\233.png", "/café.png" },   -- é
  ["932"] = { "/\149\92.png", "/表.png" },      -- 表, whose second byte is a backslash
}
local names = codePageNames[codePage]
if names ~= nil then
  assert(engine.save(turned, folder .. names[1]))
  assert(engine.equal(assert(engine.load(folder .. names[2])), turned), "the code-page name missed")
end

if inHost then
  -- dofile and loadfile beside the script, by its own name in arg[0].
  local here = arg[0]:match("^(.*)[/\\]")
  assert(dofile(here .. "/données ü.lua") == "données")
  assert(assert(loadfile(here .. "/données ü.lua"))() == "données")
  -- io.open, io.lines, io.output, io.input, os.rename and os.remove.
  local notes = folder .. "/新しい フォルダー ñ/notes ü.txt"
  local file = assert(io.open(notes, "w"))
  file:write("un\ndeux\n")
  file:close()
  local lines = {}
  for line in io.lines(notes) do lines[#lines + 1] = line end
  assert(table.concat(lines, ",") == "un,deux", table.concat(lines, ","))
  io.output(notes)
  io.write("trois\n")
  io.close()
  io.output(io.stdout)
  io.input(notes)
  assert(io.read("*l") == "trois")
  io.input():close()
  io.input(io.stdin)
  local renamed = folder .. "/新しい フォルダー ñ/notes 😀.txt"
  assert(os.rename(notes, renamed))
  assert(io.open(notes) == nil)
  assert(io.open(renamed)):close()
  assert(os.remove(renamed))
  local gone, reason = os.remove(renamed)
  assert(gone == nil and reason:find(renamed, 1, true), reason)
end
print("file names: ok")
