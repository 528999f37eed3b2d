# Lesson 1's 诗意 and 赏析 are too long for one page of the scroll (诗意 on the panel's
# frames 3 to 5, 赏析 on 6 to 9): the page shown is the one the recording has come to, it
# stays while the recording is paused and after its end, and a choice opens on its first page.
wait 2000
click main/a1
wait 6000
click caidan/a4
wait 2000
click xinshang/a2
frame xinshang/panel
# 诗意's second page begins at 26.9 s.
wait 26000
frame xinshang/panel
wait 2000
frame xinshang/panel
sounds
click xinshang/_Pause
wait 30000
frame xinshang/panel
click xinshang/_Start
frame xinshang/panel
# Its third page begins at 52.1 s.
wait 23000
frame xinshang/panel
wait 2000
frame xinshang/panel
sounds
wait 60000
sounds
frame xinshang/panel
click xinshang/a3
frame xinshang/panel
# 赏析's second page begins at 15.6 s.
wait 16500
frame xinshang/panel
click xinshang/a2
frame xinshang/panel
click xinshang/a1
frame xinshang/panel
