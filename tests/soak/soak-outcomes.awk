# One line per game that ended in a soak log: "SEED ok" or "SEED failed KIND", where KIND is
# invariant (a game rule broken), leak (a window or looper left after the game), hung (a wait
# of the robot ran out) or other. A game the process did not finish is left to soak.sh.
/^\[ RUN      \] Soak\.[0-9]+/ {
	seed = substr($4, 6)
	kind = ""
}
/soak: invariant/ && kind == "" { kind = "invariant" }
/(loopers are still alive|top-level widgets are still open)/ && kind == "" { kind = "leak" }
/robot: timed out|did not become idle|did not quit within|did not end within/ && kind == "" {
	kind = "hang"
}
/^\[       OK \] Soak\.[0-9]+/ { print seed " ok" }
/^\[  FAILED  \] Soak\.[0-9]+ \(/ {
	if (kind == "hang")
		print seed " hung robot"
	else
		print seed " failed " (kind == "" ? "other" : kind)
}
