# Sourced by the benchmarks that compare DICT servers: starts `lexivo serve` over a
# Lexivo database and dictd serving Debian's WordNet (dict-wn), each on a free loopback
# port, and waits until both listen.
#
#   start_dict_servers WORK LEXIVO DB [CLIENTS]
#
# WORK: a folder of the caller's (made readable for dictd, which drops to its own user);
# CLIENTS: the clients dictd must take at once (default 100). Sets lexivo_port and
# dictd_port, and adds both servers' ids to the array dict_server_pids (the caller stops
# them). Needs dictd and dict-wn.

# A free loopback port.
dict_free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Waits until something listens on port $1; fails after 10 s.
dict_wait_port() {
  for _ in $(seq 100); do
    (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null && return 0
    sleep 0.1
  done
  echo "nothing listens on port $1" >&2
  return 1
}

start_dict_servers() {
  local work="$1" lexivo="$2" db="$3" clients="${4:-100}"
  command -v dictd > /dev/null || { echo "dictd is missing (apt-get install dictd dict-wn)" >&2; return 1; }
  [ -f /usr/share/dictd/wn.index ] || { echo "dict-wn is missing (apt-get install dict-wn)" >&2; return 1; }
  chmod 755 "$work"
  lexivo_port=$(dict_free_port)
  "$lexivo" --db "$db" serve --listen "127.0.0.1:$lexivo_port" > "$work/lexivo-serve.log" 2>&1 &
  dict_server_pids+=($!)
  # dictd forks a process a client: let it take all the clients at once. Its pid file
  # goes in a folder its own user may write.
  dictd_port=$(dict_free_port)
  cat > "$work/dictd.conf" <<CONF
global { listen_to 127.0.0.1 }
access { allow 127.0.0.1 }
database wn { data /usr/share/dictd/wn.dict.dz index /usr/share/dictd/wn.index }
CONF
  mkdir -p -m 1777 "$work/dictd-run"
  dictd -c "$work/dictd.conf" -p "$dictd_port" -d nodetach --limit $((clients + 10)) --depth $((clients + 10)) \
    --pid-file "$work/dictd-run/pid" > "$work/dictd.log" 2>&1 &
  dict_server_pids+=($!)
  dict_wait_port "$lexivo_port" && dict_wait_port "$dictd_port"
}
