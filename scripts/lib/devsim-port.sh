# Shell helper for the scripts that start kandrel-devsim: source it, then
#   port=$(devsim_ready_port FILE TENTHS) || { echo "the device simulator did not start"; exit 1; }
# waits until FILE (the simulator's standard output) holds its "ready port=N" line, at most
# TENTHS tenths of a second, and prints N. Fails when the line did not come in time.
devsim_ready_port() {
  local file=$1 tenths=${2:-50} port=""
  for _ in $(seq "$tenths"); do
    port=$(sed -n 's/^ready port=\([0-9]*\).*/\1/p' "$file" 2>/dev/null | head -n 1)
    if [ -n "$port" ]; then
      echo "$port"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
