# Shared by scripts/web, scripts/fuzz and scripts/windows: Debian's source packages of the
# libraries they build themselves (for wasm, with the fuzzers' instrumentation, or for Windows),
# fetched with apt-get source into "$deps" (the caller's cache folder), without touching the
# system's apt configuration.

# Writes deb-src twins of the machine's own apt sources into a private folder, so `apt-get source`
# works without touching the system's configuration.
private_apt() {
  local dir="$deps/apt"
  mkdir -p "$dir/sources.list.d" "$dir/lists/partial" "$dir/archives/partial"
  : >"$dir/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$dir/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    # deb822 stanzas: keep the ones that list deb and make them deb-src only.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$f" >"$dir/sources.list.d/$(basename "$f")"
  done
  APT_OPTS=(
    -o "Dir::Etc::SourceList=$dir/sources.list"
    -o "Dir::Etc::SourceParts=$dir/sources.list.d"
    -o "Dir::State::Lists=$dir/lists"
    -o "Dir::Cache::Archives=$dir/archives"
    -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=root"
  )
  if [[ ! -f "$dir/updated" ]]; then
    # A third-party source without sources only warns; the Debian ones are what is needed.
    apt-get "${APT_OPTS[@]}" update || true
    touch "$dir/updated"
  fi
}

# fetch_source PACKAGE: unpacks Debian's source of PACKAGE under deps/src and prints its folder.
fetch_source() {
  local pkg=$1 src="$deps/src"
  mkdir -p "$src"
  local have
  have="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" | head -n 1)"
  if [[ -z "$have" ]]; then
    # Newest first; a mirror that lacks one suite's sources (security updates, say) falls back to
    # the release's own version.
    local v
    while read -r v; do
      if (cd "$src" && apt-get "${APT_OPTS[@]}" source --only-source "$pkg=$v" >&2); then
        break
      fi
      echo "(the source of $pkg $v could not be fetched; trying an older one)" >&2
    done < <(apt-cache "${APT_OPTS[@]}" showsrc --only-source "$pkg" | sed -n 's/^Version: //p' | sort -urV)
    have="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$pkg-*" | head -n 1)"
  fi
  [[ -n "$have" ]] || { echo "could not fetch the source of $pkg" >&2; exit 1; }
  echo "$have"
}
