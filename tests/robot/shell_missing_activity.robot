# app: fixtures/no-activities
# Activities that are missing: the lesson menu rests on its frame labelled "end", the held start
# never happens, and the back button there still leads to the main menu.
wait 2000
click main/a2
wait 6000
frame caidan
click caidan/a2
wait 2000
modules
frame caidan
field caidan flag
field caidan mc
click caidan/a1
wait 500
modules
click caidan/_back
modules
