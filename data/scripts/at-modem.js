// AT modem: check it answers, ask who it is, read the signal.
send('AT\r');
expect('OK', 2000);
send('ATI\r');
readLine(2000);  // the echo of ATI, or the empty line before the answer
var line;
while ((line = readLine(2000)) !== null && line !== 'OK') {
  if (line !== '' && line !== 'ATI') {
    log('modem: ' + line);
  }
}
send('AT+CSQ\r');
var csq = expect(/\+CSQ: (\d+),(\d+)/, 2000);
var rssi = Number(csq.match(/\d+/)[0]);
log('signal: ' + csq + (rssi === 99 ? ' (unknown)' : ' (' + (-113 + 2 * rssi) + ' dBm)'));
