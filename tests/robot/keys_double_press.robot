# Enter pressed twice within the double-click interval on a 返回 goes back one level, as a
# double click does: the second press lands where the first did, on the lesson menu's own
# 返回, and is dropped. Further apart, the second press only shows the ring on the screen
# that came, and never quits.
wait 2000
key Tab
key Tab
key Enter
wait 6000
key Tab
key Tab
key Enter
wait 2000
key Tab
field
key Enter
wait 100
key Enter
modules
field
wait 600
key Tab
field
key Enter
wait 600
key Enter
modules
field
