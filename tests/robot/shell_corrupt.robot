# app: fixtures/corrupt
# A lesson menu cut short and a reading screen that is not a module file are refused; the
# screens that asked for them stay as they were.
wait 2000
click main/a4
wait 1000
modules
click main/a5
wait 6000
modules
click caidan/a2
wait 2000
modules
frame caidan
click caidan/_back
modules
