# app: fixtures/no-caidan
# A lesson menu that is missing: the path is traced, nothing is shown, the main menu stays usable.
wait 2000
click main/a3
wait 1000
modules
frame main
click main/a4
wait 6000
modules
click caidan/_back
modules
