# Double and triple clicks on every back control go back exactly one level: the later presses
# land on the control now standing in the same place and are dropped. 退出 stands where no
# 返回 stands, and quitting takes a click of 退出 itself. Presses further apart than the
# double-click interval are two clicks.
wait 2000
where main/_out
click main/a1
wait 6000
where caidan/_back
double-click caidan/_back
modules
wait 600
click main/a1
wait 6000
triple-click caidan/_back
modules
wait 600
click main/a1
wait 6000
# Every activity's 返回, twice and three times.
click caidan/a1
wait 2000
double-click yinru/_back
modules
wait 600
click caidan/a1
wait 2000
triple-click yinru/_back 100
modules
wait 600
click caidan/a2
wait 2000
double-click zhengdu/_back
modules
wait 600
click caidan/a2
wait 2000
triple-click zhengdu/_back
modules
wait 600
click caidan/a3
wait 2000
double-click yinsong/_back
modules
wait 600
click caidan/a3
wait 2000
triple-click yinsong/_back
modules
wait 600
click caidan/a4
wait 2000
double-click xinshang/_back
modules
wait 600
click caidan/a4
wait 2000
triple-click xinshang/_back 250
modules
wait 600
click caidan/a5
wait 2000
double-click huodong2/_back
modules
wait 600
click caidan/a5
wait 2000
triple-click huodong2/_back
modules
# Slower than the double-click interval: two clicks, two levels.
wait 600
click caidan/a2
wait 2000
double-click zhengdu/_back 600
modules
# Back on the main menu by a double click; only 退出 quits.
click main/a1
wait 6000
double-click caidan/_back
modules
wait 600
click main/_out
