#!/usr/bin/env bash
# Checks that the Windows command-line tools print what the Linux one prints, for both modes
# with --json and --json-lines, on a set of fixtures (a missing file and a folder among them),
# and for an image read from standard input, and deps on the tests' planted faults:
# compare-cli-json.sh LINUX_BUILD_DIR WIN_BUILD_DIR...
# Each WIN_BUILD_DIR holds lintwell-cli64.exe or lintwell-cli32.exe.
# A Windows tool must list the same entries as the Linux one, taken as sets: the exports are
# sorted by each system's own collation (CompareStringW and ICU order punctuation such as "$",
# "?" and "_" differently); every other field of a file must match exactly. Windows tools of
# both widths run on the same system and must print the same bytes.
# Each tool runs in the fixture's own folder with bare file names, so that the paths they
# print are the same. Run it inside scripts/wine32-session.sh when a 32-bit tool is compared:
# otherwise each of its runs starts a session of its own.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux_build=$(realpath "$1")
shift
windows_tools=()
for build in "$@"; do
  build=$(realpath "$build")
  tool=$(find "$build" -maxdepth 1 -name 'lintwell-cli??.exe' | head -1)
  if [ -z "$tool" ]; then
    echo "compare-cli-json.sh: no lintwell-cli32.exe or lintwell-cli64.exe in $build" >&2
    exit 2
  fi
  windows_tools+=("$tool")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fixtures="$linux_build/tests/fixtures"
mkdir -p "$work/dlls"
cp "$fixtures"/exports64.dll "$fixtures"/exports32.dll "$work/dlls/"
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$work/dlls/"
cp "$root"/fuzz/corpus/pe/* "$work/dlls/"
"$linux_build/bench/lintwell-make-bench-dll" "$work/dlls/generated-2048.dll" 2048 3125
for bits in 64 32; do
  mkdir -p "$work/win$bits"
  cp "$fixtures/win$bits/importer.exe" "$fixtures/win$bits/ordlib.dll" "$work/win$bits/"
done
# The ARM fixtures: ARM64 (a DLL and a program importing it by name, by ordinal and delayed),
# ARM64X (both views; one with EC exports only) and ARM Thumb-2 in one folder, the ARM64EC
# DLL and program in another (each program beside the DLL it imports).
mkdir -p "$work/arm" "$work/arm64ec"
cp "$fixtures"/arm64/armlib.dll "$fixtures"/arm64/armprog.exe "$fixtures"/arm64x/hybrid.dll \
  "$fixtures"/arm64x/econly.dll "$work/arm/"
cp "$fixtures"/arm/armlib.dll "$work/arm/thumb.dll"
cp "$fixtures"/arm64ec/armlib.dll "$fixtures"/arm64ec/armprog.exe "$work/arm64ec/"
# Wine's C runtimes of both widths: names beginning with "$", "?" and "_", which the two
# systems' collations order differently.
mkdir -p "$work/runtimes"
for dll in crtdll msvcr71; do
  cp "/usr/lib/i386-linux-gnu/wine/i386-windows/$dll.dll" "$work/runtimes/$dll-32.dll"
  cp "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows/$dll.dll" "$work/runtimes/$dll-64.dll"
done

# FOLDER FORM MODE [OPTIONS...]. FORM is json or lines (the folder's files, a missing file and a
# folder) or stdin (the folder's first file read from standard input, as JSON lines). The
# runtimes' C++ names are compared both unmangled and as stored.
cases=(
  "dlls json exports" "dlls json imports"
  "win64 json exports" "win64 json imports"
  "win32 json exports" "win32 json imports"
  "runtimes json exports" "runtimes json imports"
  "runtimes json exports --no-unmangle" "runtimes json imports --no-unmangle"
  "dlls lines exports" "dlls lines imports"
  "win64 stdin imports" "dlls stdin exports"
  "arm json exports" "arm json imports" "arm lines exports --view ec" "arm json imports --view ec"
  "arm64ec json exports" "arm64ec json imports"
)

# Prints what differs between two JSON documents, entries taken as sets; silent when none.
set_differences() {
  python3 - "$1" "$2" <<'EOF'
import json, sys

def load(path):
    # One document, or one file object a line (JSON lines).
    with open(path, encoding="utf-8") as f:
        text = f.read()
    try:
        return json.loads(text)
    except json.JSONDecodeError:
        files = [json.loads(line) for line in text.splitlines() if line.strip()]
        return {"mode": files[0].get("mode") if files else None, "files": files}

def key(entry):
    return json.dumps(entry, sort_keys=True, ensure_ascii=False)

linux, windows = load(sys.argv[1]), load(sys.argv[2])
lines = []
if linux.get("mode") != windows.get("mode"):
    lines.append(f"mode: {linux.get('mode')} against {windows.get('mode')}")
linux_files, windows_files = linux.get("files", []), windows.get("files", [])
if len(linux_files) != len(windows_files):
    lines.append(f"{len(linux_files)} files against {len(windows_files)}")
for ours, theirs in zip(linux_files, windows_files):
    path = ours.get("path")
    for field in sorted(set(ours) | set(theirs)):
        if field in ("entries", "unlisted"):
            mine = sorted(map(key, ours.get(field) or []))
            other = sorted(map(key, theirs.get(field) or []))
            if mine != other:
                mine_set, other_set = set(mine), set(other)
                only_linux = [e for e in mine if e not in other_set]
                only_windows = [e for e in other if e not in mine_set]
                lines.append(f"{path}: {field}: {len(only_linux)} only in Linux's, "
                             f"{len(only_windows)} only in Windows' (or repeated)")
                lines += [f"  linux:   {e}" for e in only_linux[:5]]
                lines += [f"  windows: {e}" for e in only_windows[:5]]
        elif ours.get(field) != theirs.get(field):
            lines.append(f"{path}: {field}: {ours.get(field)!r} against {theirs.get(field)!r}")
print("\n".join(lines[:60]))
EOF
}

failed=0
index=0
for case in "${cases[@]}"; do
  read -r -a words <<<"$case"
  folder="$work/${words[0]}"
  form=${words[1]}
  mode_and_options=("${words[@]:2}")
  files=()
  for file in "$folder"/*; do files+=("$(basename "$file")"); done
  input=/dev/null
  case $form in
    json) arguments=(--json "${files[@]}" missing.dll .) ;;
    lines) arguments=(--json-lines "${files[@]}" missing.dll .) ;;
    stdin)
      arguments=(--json-lines -)
      input="$folder/${files[0]}"
      ;;
  esac
  index=$((index + 1))
  (cd "$folder" && "$linux_build/lintwell-cli" "${mode_and_options[@]}" "${arguments[@]}" \
     <"$input" >"$work/linux-$index.json" 2>/dev/null) || true
  first=""
  for tool in "${windows_tools[@]}"; do
    name=$(basename "$tool")
    bits=${name//[^0-9]/}
    out="$work/$name-$index.json"
    (cd "$folder" && "$root/scripts/wine-run.sh" "$bits" "$tool" "${mode_and_options[@]}" \
       "${arguments[@]}" <"$input" >"$out" 2>/dev/null) || true
    what="$name ${mode_and_options[*]} ($form) in ${words[0]}"
    if [ ! -s "$work/linux-$index.json" ] || [ ! -s "$out" ]; then
      echo "$what: no JSON"
      failed=1
      continue
    fi
    differences=$(set_differences "$work/linux-$index.json" "$out")
    if [ -n "$differences" ]; then
      echo "$what lists other entries than lintwell-cli:"
      echo "$differences"
      failed=1
    elif cmp -s "$work/linux-$index.json" "$out"; then
      echo "$what: as lintwell-cli, byte for byte"
    else
      echo "$what: the same entries as lintwell-cli, in the system's order"
    fi
    if [ -z "$first" ]; then
      first=$out
    elif ! cmp -s "$first" "$out"; then
      echo "$what differs from $(basename "${first%-*.json}"):"
      diff "$first" "$out" | head -40
      failed=1
    else
      echo "$what: as $(basename "${first%-*.json}"), byte for byte"
    fi
  done
done
# deps on the planted faults of the tests (tests/realfiles/check_planted_faults.py) and on the
# ARM programs and the ARM64X DLL's views, each checked in its own folder (a line: the file and
# the options): the same JSON as lintwell-cli, paths aside (each system names its own system
# folder, and Windows keeps the case of the name searched for) and the system named. Only a 64-bit tool runs them:
# the programs are 64-bit, and 32-bit Wine (the emulated one) has no 64-bit system folder.
planted="$work/planted"
/usr/bin/python3 "$root/tests/realfiles/check_planted_faults.py" make "$fixtures/deps" \
  /usr/lib/x86_64-linux-gnu/wine/x86_64-windows /usr/lib/i386-linux-gnu/wine/i386-windows \
  "$planted" >"$work/planted.txt"
printf '%s\n' "$work/arm/armprog.exe" "$work/arm64ec/armprog.exe" "$work/arm/hybrid.dll" \
  "$work/arm/hybrid.dll --view ec" >>"$work/planted.txt"
# The JSON with every path cut to its file name, lower-cased.
normalized() {
  python3 - "$1" <<'EOF'
import json, sys

def name(path):
    return None if path is None else path.replace("\\", "/").rsplit("/", 1)[-1].lower()

with open(sys.argv[1], encoding="utf-8") as f:
    document = json.load(f)
for file in document["files"]:
    file["path"] = name(file["path"])
    # Each names its own system, and says so where a DLL is found nowhere.
    file.pop("system", None)
    for missing in file["missing"]:
        if (missing["detail"] or "").endswith(" has no such DLL"):
            missing["detail"] = None
    for module in file["modules"]:
        module["path"] = name(module["path"])
        module["importedBy"] = [name(n) for n in module["importedBy"]]
    for missing in file["missing"]:
        missing["importer"] = name(missing["importer"])
print(json.dumps(document, indent=1, sort_keys=True))
EOF
}
while read -r program options; do
  read -r -a options <<<"$options"
  folder=$(dirname "$program")
  case_name="$(basename "$folder")/$(basename "$program")${options[*]:+ ${options[*]}}"
  (cd "$folder" && "$linux_build/lintwell-cli" deps --json "${options[@]}" "$(basename "$program")" \
     >"$work/deps-linux.json" 2>/dev/null) || true
  for tool in "${windows_tools[@]}"; do
    name=$(basename "$tool")
    [ "$name" = lintwell-cli64.exe ] || continue
    (cd "$folder" && "$root/scripts/wine-run.sh" 64 "$tool" deps --json "${options[@]}" \
       "$(basename "$program")" >"$work/deps-windows.json" 2>/dev/null) || true
    if ! differences=$(diff <(normalized "$work/deps-linux.json") \
                            <(normalized "$work/deps-windows.json")); then
      echo "$name deps on $case_name differs from lintwell-cli, paths aside:"
      echo "$differences" | head -40
      failed=1
    else
      echo "$name deps on $case_name: as lintwell-cli, paths aside"
    fi
  done
done <"$work/planted.txt"
exit $failed
