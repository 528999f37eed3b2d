# Lesson 9's fifth activity: five rounds; a right and a wrong choice with their sounds and
# marks; choices locked while the answer shows; the result after the last round; play again.
wait 2000
click main/a9
wait 6000
click caidan/a5
wait 1600
modules
field huodong2 n
frame huodong2/q1
frame huodong2/result
click huodong2/q1/c1
click huodong2/q1/c2
click huodong2/q1/c3
field huodong2 score
field huodong2 locked
frame huodong2/q1
sounds
wait 1700
field huodong2 n
field huodong2 locked
frame huodong2/q1
frame huodong2/q2
click huodong2/q2/c1
wait 1700
click huodong2/q3/c2
wait 1700
click huodong2/q4/c3
wait 1700
click huodong2/q5/c1
wait 1700
frame huodong2/result
field huodong2 score
click huodong2/result/_again
field huodong2 n
field huodong2 score
frame huodong2/q1
frame huodong2/result
click huodong2/q1/c2
click huodong2/_back
sounds
modules
