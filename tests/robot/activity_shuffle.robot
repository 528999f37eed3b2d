# app: fixtures/game
# The game of the robot's own lesson (tests/support/lesson_fixture.h), in lesson 9's place,
# played twice choosing always the left-hand tile: the tiles are dealt anew in every round,
# the rounds missed come back once at the end, and play again brings the rounds in a new
# order, so the place of a tile tells nothing and the two plays differ.
wait 2000
click main/a9
wait 6000
click caidan/a5
wait 1600
field huodong2 order
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 again
field huodong2 missed
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
click-at 720 700
wait 9000
frame huodong2/result
field huodong2 score
field huodong2 missed
click huodong2/result/_again
field huodong2 order
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 tiles
click-at 720 700
wait 9000
field huodong2 again
field huodong2 score
field huodong2 missed
