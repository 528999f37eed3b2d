# The lesson menu: no button reacts during the opening; the menu frame; a held activity stands
# still for 1500 ms, then plays; a return brings the menu frame back with flag cleared.
wait 2000
click main/a1
# 整读 is rising, still pale, at 3 s: a click on it does nothing.
wait 3000
click caidan/a2
wait 1000
modules
frame caidan
field caidan flag
# Lesson 1's menu frame is 105: frame 105 is shown 104 ticks after the load.
wait 400
frame caidan
field caidan flag
field caidan mc
click caidan/a2
frame caidan
wait 10
modules
field caidan flag
field caidan mc
frame zhengdu
wait 1480
frame zhengdu
wait 20
frame zhengdu
frame zhengdu/reading
click zhengdu/_back
modules
frame caidan
field caidan flag
field caidan mc
field caidan sp
# A module shown at once: the slot stays empty, flag and mc are not touched.
click caidan/a3
wait 10
modules
frame yinsong
field caidan flag
click yinsong/_back
modules
frame caidan
field caidan mc
