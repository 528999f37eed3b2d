# Lesson 11's second round, 白云生处有人家, names 深 as a variant that other editions print:
# choosing it counts as right, marks its tile and shows the verse with the note on its own
# frame; 升 stays wrong. Every round right on the first try ends with no second chance.
wait 2000
click main/a11
wait 6000
click caidan/a5
wait 1600
click huodong2/q1/c1
wait 9000
click huodong2/q2/c2
field huodong2 score
frame huodong2/q2
frame huodong2/q2/c1
frame huodong2/q2/c2
sounds
wait 9000
click huodong2/q3/c1
wait 9000
click huodong2/q4/c1
wait 9000
click huodong2/q5/c1
wait 9000
field huodong2 again
frame huodong2/result
field huodong2 score
field huodong2 missed
click huodong2/result/_again
field huodong2 order
click huodong2/q1/c1
wait 9000
click huodong2/q2/c3
field huodong2 score
field huodong2 missed
frame huodong2/q2
frame huodong2/q2/c1
frame huodong2/q2/c3
