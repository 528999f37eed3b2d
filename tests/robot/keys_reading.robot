# Lesson 3 with keys alone: Tab walks to the lesson, Enter opens it and its reading, the
# second body row's button (a4) plays that row alone, Escape goes back a level at a time and
# does nothing on the main menu. A mouse press hides the ring; the next key shows it again.
wait 2000
field
key Tab
key Tab
key Tab
key Tab
field
key Enter
wait 6000
modules
key PageDown
key PageDown
key PageDown
field
key Enter
wait 1600
modules
key Tab
key Right
key Down
key Tab
key Tab
field
key Enter
frame zhengdu/reading
field zhengdu/reading n
sounds
tick 24
sounds
# B blanks the stage and holds the sound; B again brings both back.
key B
tick 48
frame zhengdu/reading
sounds
key Period
tick 24
sounds
click-at 1900 1060
field
key Enter
field
key Escape
modules
wait 600
key Escape
modules
wait 600
key Escape
modules
field
# F11 leaves full screen and goes back to it.
window
key F11
window
key F11
window
