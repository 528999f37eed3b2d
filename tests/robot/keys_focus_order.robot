# The focus order of every screen of lesson 3: Tab reads the controls a click can reach,
# rows from the top, each from the left, and comes round to the first; Shift+Tab goes back.
# The main menu's lesson buttons are out of reach under the lesson menu.
wait 2000
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Shift+Tab
field
click main/a3
wait 6000
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Shift+Tab
field
click caidan/a1
wait 2000
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Shift+Tab
field
click yinru/_back
wait 600
click caidan/a2
wait 2000
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Shift+Tab
field
click zhengdu/_back
wait 600
click caidan/a3
wait 2000
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Shift+Tab
field
click yinsong/_back
wait 600
click caidan/a4
wait 2000
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Shift+Tab
field
click xinshang/_back
wait 600
click caidan/a5
wait 2000
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Tab
field
key Shift+Tab
field
click huodong2/_back
wait 600
