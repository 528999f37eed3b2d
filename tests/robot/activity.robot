# app: fixtures/game
# The game of the robot's own lesson (tests/support/lesson_fixture.h) in lesson 9's place,
# every verse a second of silence. A wrong choice is struck through and the right tile
# marked; the verse shows put right, the knock sounds and then the verse is read; choices
# wait meanwhile. A right choice rings and reads. Rounds missed on the first try come back
# once at the end; the result gives the first-try score and lists the missed ones; play
# again starts anew. Drawn as the player draws: pictures decode when drawn and go again
# under the budget.
draw
wait 2000
click main/a9
wait 6000
click caidan/a5
wait 1600
modules
field huodong2 n
field huodong2 order
field huodong2 tiles
frame huodong2/q1
frame huodong2/counter
frame huodong2/result
# Round 1 (白日依□尽): c1 is 山; c2 is wrong.
click huodong2/q1/c2
click huodong2/q1/c1
click huodong2/q1/c3
field huodong2 score
field huodong2 locked
frame huodong2/q1
frame huodong2/q1/c1
frame huodong2/q1/c2
frame huodong2/q1/c3
sounds
wait 800
sounds
wait 8000
field huodong2 n
field huodong2 locked
frame huodong2/q1
frame huodong2/q2
frame huodong2/counter
field huodong2 tiles
# Round 2 (黄□入海流): c2 is 河.
click huodong2/q2/c2
frame huodong2/q2
frame huodong2/q2/c2
sounds
wait 9000
click huodong2/q3/c3
wait 9000
click huodong2/q4/c1
wait 9000
# Round 5 (白日依山□) wrong as well: c2 is 尽.
click huodong2/q5/c3
wait 9000
field huodong2 again
field huodong2 missed
field huodong2 score
frame huodong2/counter
frame huodong2/q1
frame huodong2/q1/c1
frame huodong2/q1/c2
field huodong2 tiles
click huodong2/q1/c1
wait 9000
frame huodong2/q5
click huodong2/q5/c3
wait 9000
frame huodong2/result
field huodong2 score
field huodong2 missed
frame huodong2/counter
click huodong2/result/_again
field huodong2 n
field huodong2 score
field huodong2 missed
field huodong2 again
frame huodong2/result
field huodong2 order
click huodong2/_back
sounds
modules
