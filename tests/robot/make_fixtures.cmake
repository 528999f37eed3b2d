# Makes broken copies of the packed application folder for the robot's fault cases:
#   no-caidan     lesson 3 has no lesson menu
#   no-activities lesson 2's activity modules are missing
#   corrupt       lesson 4's lesson menu is cut short, lesson 5's reading screen is not a zip
#   no-ruwen      lesson 1's narration movie is missing
#   no-main       the main menu is missing
#   game          lesson 9's game is the robot's own lesson's (written after this, by
#                 tests/robot/game_fixture.cpp)
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
foreach(name no-caidan no-activities corrupt no-ruwen no-main game)
  file(MAKE_DIRECTORY ${OUT}/${name})
  file(COPY ${APP}/ DESTINATION ${OUT}/${name})
endforeach()
file(REMOVE ${OUT}/no-caidan/Menu/lession3/caidan.screen)
foreach(m yinru ruwen zhengdu yinsong xinshang huodong2)
  file(REMOVE ${OUT}/no-activities/Menu/lession2/${m}.screen)
endforeach()
# Cut short: the archive's directory at its end is gone.
execute_process(COMMAND head -c 1000 ${APP}/Menu/lession4/caidan.screen
                OUTPUT_FILE ${OUT}/corrupt/Menu/lession4/caidan.screen)
file(WRITE ${OUT}/corrupt/Menu/lession5/zhengdu.screen "this is not a module file\n")
file(REMOVE ${OUT}/no-ruwen/Menu/lession1/ruwen.screen)
file(REMOVE ${OUT}/no-main/main.screen)
file(WRITE ${OUT}/stamp "")
