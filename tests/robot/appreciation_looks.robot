# Lesson 7's appreciation shows what is being heard: the poem before any choice and for the
# poem read to music, the plain rendering for 诗意, the appreciation for 赏析, each with its
# button selected (the panel's frames 1 to 4, the appreciation's first page on frame 4).
# Pause and Start leave the look as it is.
wait 2000
click main/a7
wait 6000
click caidan/a4
wait 2000
frame xinshang/panel
click xinshang/_Start
frame xinshang/panel
click xinshang/a2
frame xinshang/panel
sounds
wait 500
click xinshang/_Pause
frame xinshang/panel
click xinshang/a3
frame xinshang/panel
sounds
click xinshang/a1
frame xinshang/panel
sounds
wait 1000
click xinshang/_Pause
click xinshang/_Start
frame xinshang/panel
sounds
click xinshang/_back
modules
