# Every lesson button opens the lesson menu of its own folder; the trace shows the whole
# path. The lesson menu's back button writes "111" and the main menu, still wired, shows again.
wait 2000
click main/a1
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a2
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a3
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a4
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a5
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a6
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a7
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a8
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a9
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a10
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a11
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a12
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a13
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a14
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a15
wait 6000
modules
frame caidan
click caidan/_back
modules
click main/a16
wait 6000
modules
frame caidan
click caidan/_back
modules
