# Sourced by the window tests inside xvfb-run, with the game started in the background as
# $game: finds its window (win, WIDTH, HEIGHT) and clicks Play on the title.
win="$(timeout 30 xdotool search --sync --name Inkquake | head -1)"
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "window ${WIDTH}x${HEIGHT}"
# The title's controls are live 2.65 s of game time after start, later on a busy machine:
# click Play (content (160, 237)) now and then. Once the title has gone, that point lies
# between the mode select's two buttons, so later clicks change nothing.
sleep 3
xdotool mousemove --window "$win" $((WIDTH / 2)) $((HEIGHT * 237 / 480))
for _ in $(seq 20); do
  kill -0 "$game" 2>/dev/null || break
  xdotool click 1
  sleep 0.6
done
