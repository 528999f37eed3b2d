# A return during the 1500 ms hold, then nothing else until the pending timer has fired: the
# timer finds flag cleared and plays nothing; the lesson menu stays usable.
wait 2000
click main/a3
wait 6000
click caidan/a2
wait 10
field caidan flag
wait 490
click zhengdu/_back
field caidan flag
field caidan mc
# The timer of the held start comes due 1500 ms after the ready notice.
wait 2000
modules
frame caidan
field caidan sp
sounds
# The menu still opens the next activity, which starts on its own timer.
click caidan/a4
wait 10
frame xinshang
wait 1500
frame xinshang
