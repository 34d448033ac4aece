#!/usr/bin/env bash
# What the bash completion offers for a command line, one row per case:
#   name | words on the line (the last one being completed) | the offers, in order
# bash-completion's own helpers are replaced by small stand-ins: _init_completion splits the
# line as bash would, _filedir offers the word FILES (and its extension filter, if any).
set -uo pipefail
dir=$1

_init_completion() {
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
}
_filedir() { COMPREPLY=("FILES${1:+:$1}"); }
complete() { :; }
# shellcheck source=/dev/null
source "$dir/kandrel-cli"
# shellcheck source=/dev/null
source "$dir/kandrel-devsim"

rows=(
    "CliCommands|kandrel-cli ''|scan configure assign firmware-upload config-download config-upload backup watch --help -h --version -V"
    "CliCommandPrefix|kandrel-cli con|configure config-download config-upload"
    "CliScanOptions|kandrel-cli scan --|--format --output --filter --sort --range --rate --no-progress --broadcast --port --local-port --interface --help"
    "CliConfigureOptions|kandrel-cli configure 02:00:00:00:00:01 --|--ip --netmask --gateway --format --force --dry-run --broadcast --port --local-port --interface --help"
    "CliAssignOptions|kandrel-cli assign --|--first-ip --netmask --gateway --mac --unconfigured --from --force --dry-run --format --broadcast --port --local-port --interface --help"
    "CliAssignPlanFile|kandrel-cli assign --from ''|FILES:@(csv|json)"
    "CliNoValueForFirstIp|kandrel-cli assign --first-ip ''|"
    "CliNoValueForMac|kandrel-cli assign --mac ''|"
    "CliNoFileForAssign|kandrel-cli assign ''|"
    "CliTransferOptions|kandrel-cli firmware-upload --|--all-version --jobs --force --no-progress --dry-run --format --broadcast --port --local-port --interface --help"
    "CliDownloadOptions|kandrel-cli config-download --|--no-progress --broadcast --port --local-port --interface --help"
    "CliNoFileAsJobsValue|kandrel-cli firmware-upload --jobs ''|"
    "CliNoFileAsVersionValue|kandrel-cli firmware-upload --all-version ''|"
    "CliFileAfterSeveralDevices|kandrel-cli firmware-upload 02:00:00:00:00:01 02:00:00:00:00:02 ''|FILES"
    "CliFormatValues|kandrel-cli scan --format ''|table csv json"
    "CliResultFormatValues|kandrel-cli backup --format ''|table json"
    "CliWatchFormatValues|kandrel-cli watch --format ''|text json"
    "CliBackupOptions|kandrel-cli backup --|--jobs --format --no-progress --broadcast --port --local-port --interface --help"
    "CliBackupFolder|kandrel-cli backup ''|FILES:-d"
    "CliNoFileForBackupDevice|kandrel-cli backup /tmp/saves ''|"
    "CliWatchOptions|kandrel-cli watch --|--every --format --range --rate --broadcast --port --local-port --interface --help"
    "CliNoValueForEvery|kandrel-cli watch --every ''|"
    "CliSortColumns|kandrel-cli scan --sort ''|mac ip dhcp_name netmask gateway version time"
    "CliSortPrefix|kandrel-cli scan --sort d|dhcp_name"
    "CliFileForOutput|kandrel-cli scan --output ''|FILES"
    "CliShortFormatValues|kandrel-cli configure -f ''|table csv json"
    "CliShortFileForOutput|kandrel-cli scan -o ''|FILES"
    "CliShortInterfaceTakesAName|kandrel-cli scan -i ''|$(ls /sys/class/net 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
    "CliShortOptions|kandrel-cli scan -|--format -f --output -o --filter --sort --range --rate --no-progress --broadcast --port --local-port --interface -i --help -h"
    "CliNoFileAsPortValue|kandrel-cli config-download --port ''|"
    "CliNoFileAsBroadcastValue|kandrel-cli firmware-upload --broadcast ''|"
    "CliFileForTransfer|kandrel-cli config-download 02:00:00:00:00:01 ''|FILES"
    "CliNoFileForScan|kandrel-cli scan ''|"
    "CliNoValueForRange|kandrel-cli scan --range ''|"
    "CliNoValueForRate|kandrel-cli scan --rate ''|"
    "CliUnknownCommand|kandrel-cli bogus --|"
    "DevsimOptions|kandrel-devsim --|--device --config --generate --first-ip --bind --port --duration --reply-spread-ms --help --version"
    "DevsimOptionPrefix|kandrel-devsim --d|--device --duration"
    "DevsimConfigFile|kandrel-devsim --config ''|FILES:json"
    "DevsimNoValueForPort|kandrel-devsim --port ''|"
)

failures=0
for row in "${rows[@]}"; do
    IFS='|' read -r name line expected <<<"$row"
    eval "COMP_WORDS=($line)"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    case ${COMP_WORDS[0]} in
        kandrel-cli) _kandrel_cli ;;
        kandrel-devsim) _kandrel_devsim ;;
    esac
    got="${COMPREPLY[*]}"
    if [ "$got" != "$expected" ]; then
        echo "FAIL $name: [$line] offered '$got', expected '$expected'"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
done
[ "$failures" -eq 0 ]
