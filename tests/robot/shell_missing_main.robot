# app: fixtures/no-main
# Without the main menu the start-up screen simply stays on view.
wait 3000
modules
frame start
