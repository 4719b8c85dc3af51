# Sourced by the scripts that run programs on a private session bus (dbus-run-session).
#
# A dbus-daemon started as root where the limit on open files is held below 65536 (a container,
# some desktops) says on every start that it could not raise the limit to that ("Failed to set fd
# limit to 65536: Operation not permitted"). The bus works all the same; the line is no fault of
# the run and only looks like one, so the scripts drop it from the bus's error output:
#   dbus-run-session -- COMMAND... 2> >(drop_fd_limit_notice >&2)
drop_fd_limit_notice() {
  grep --line-buffered -v '^dbus-daemon\[[0-9]*\]: .*Failed to set fd limit to '
}
