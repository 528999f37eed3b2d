# A return during the hold leaves the pending timer harmless; a second held activity whose ready
# notice comes before the first timer fires is started by that first timer, and only once.
wait 2000
click main/a2
wait 6000
click caidan/a2
wait 10
field caidan flag
wait 490
click zhengdu/_back
modules
field caidan flag
field caidan mc
# 600 ms after the first ready notice, the appreciation is ready and held.
wait 100
click caidan/a4
wait 10
modules
field caidan flag
frame xinshang
# The first timer fires 1500 ms after the first ready notice.
wait 880
frame xinshang
wait 20
frame xinshang
field caidan flag
wait 3000
frame xinshang
click xinshang/_back
frame caidan
field caidan flag
field caidan mc
