export default {
  sv: {},
}
